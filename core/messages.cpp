#include "core/messages.h"

namespace scatrix {

namespace {

struct Entry {
  MessageCode code;
  const char* japanese;
  const char* english;
};

// {0}, {1}, ... stand for the message's arguments.
constexpr Entry kCatalogue[] = {
    {MessageCode::TubeVoltageTooLow, "管電圧は 5 kV 以上を入力してください。",
     "Enter a tube voltage of at least 5 kV."},
    {MessageCode::SpectrumOverflows,
     "フィルタの厚さが負に大きすぎて、スペクトルの計算があふれます。"
     "フィルタの厚さを見直してください。",
     "The filter thicknesses are so far below zero that the spectrum overflows. "
     "Check the filter thicknesses."},
    {MessageCode::FiltersAbsorbAll,
     "フィルタですべての光子が吸収されます。フィルタの厚さを見直してください。",
     "The filters absorb every photon. Check the filter thicknesses."},
    {MessageCode::SpectrumBelowCutoff,
     "このフィルタではスペクトルが 5 keV 未満にしかありません。"
     "フィルタの厚さを見直してください。",
     "With these filters the spectrum lies only below 5 keV. Check the filter thicknesses."},
    {MessageCode::HistoryAbandoned,
     "相互作用が {0} 回に達した光子があり、その光子の追跡を打ち切りました。"
     "物理データファイルを見直してください。",
     "A photon reached {0} interactions and was not followed further. "
     "Check the physics data file."},
    {MessageCode::NestingLimit,
     "実行中のシミュレーションの中で Start が {0} 重に押されたため、"
     "それ以上の Start は受け付けません。",
     "Start was pressed inside {0} runs nested in each other; further presses are not taken "
     "until they end."},
    {MessageCode::DataFileUnusable,
     "物理データファイル material.dat を読み込めないため、起動できません。",
     "The program cannot start: the physics data file material.dat cannot be used."},
};

}  // namespace

Message::Message(MessageCode c, std::initializer_list<long long> numbers) : code(c) {
  for (long long n : numbers) args.push_back(std::to_string(n));
}

std::string MessageText(const Message& message, Language language) {
  const char* pattern = "";
  for (const Entry& entry : kCatalogue) {
    if (entry.code == message.code) {
      pattern = language == Language::Japanese ? entry.japanese : entry.english;
    }
  }
  std::string out;
  for (std::string_view p = pattern; !p.empty();) {
    if (p.size() >= 3 && p[0] == '{' && p[1] >= '0' && p[1] <= '9' && p[2] == '}') {
      const std::size_t i = static_cast<std::size_t>(p[1] - '0');
      if (i < message.args.size()) out += message.args[i];
      p.remove_prefix(3);
    } else {
      out += p.front();
      p.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace scatrix
