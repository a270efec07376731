/*
 * Builds the text shown to the user from a message code and its arguments, in Japanese or English.
 * Each code has one catalogue row holding a pattern per language, and MessageText picks the
 * pattern and puts the arguments in. DataFileFaultText turns a reader's error into such a message,
 * wording a file type through FileTypeText first, and ends in MessageText as well. The tables are
 * constant and the functions keep no state, so calls need no order.
 */
#include "core/messages.h"

namespace scatrix {

namespace {

// One argument list fills either pattern, so both languages must give a number the same meaning,
// though they may place it at different points of the sentence.
struct Entry {
  MessageCode code;
  const char* japanese;
  const char* english;
};

// {0}, {1}, ... stand for the message's arguments.
constexpr Entry kCatalogue[] = {
    {MessageCode::TubeVoltageTooLow,
     "Ｘ線管電圧 (kV) は 5 kV 以上にしてください。受け付けるのは 5 以上 150 未満で、"
     "150 以上は 149.5 kV として扱います。",
     "Tube voltage (kV): enter at least 5 kV. Accepted are 5 to below 150; "
     "150 or more is taken as 149.5 kV."},
    {MessageCode::SpectrumOverflows,
     "固有ろ過・ALフィルタ・銅フィルタ (mm) の厚さが負に大きすぎて、スペクトルの計算があふれます。"
     "0 mm 以上の厚さを入力してください。",
     "Inherent filtration, Al filter, Cu filter (mm): the thicknesses are so far below 0 that "
     "the spectrum overflows. Enter thicknesses of 0 mm or more."},
    {MessageCode::FiltersAbsorbAll,
     "固有ろ過・ALフィルタ・銅フィルタ (mm) のフィルタですべての光子が吸収されます。"
     "より薄いフィルタを入力してください。",
     "Inherent filtration, Al filter, Cu filter (mm): these filters absorb every photon. "
     "Enter thinner filters."},
    {MessageCode::FiltersLeaveTooLittle,
     "固有ろ過・ALフィルタ・銅フィルタ (mm) のフィルタでは 5 keV 以上の光子の割合が小さすぎて、"
     "光子を発生できません。0 mm 以上の、より薄いフィルタを入力してください。",
     "Inherent filtration, Al filter, Cu filter (mm): these filters leave too small a share of "
     "photons at 5 keV and above to draw from. Enter thinner filters of 0 mm or more."},
    {MessageCode::SpectrumBelowCutoff,
     "固有ろ過・ALフィルタ・銅フィルタ (mm) のフィルタではスペクトルが 5 keV 未満にしかなく、"
     "追跡できる光子がありません。フィルタの厚さを見直してください。",
     "Inherent filtration, Al filter, Cu filter (mm): with these filters the spectrum lies only "
     "below 5 keV, where no photon is followed. Check the filter thicknesses."},
    {MessageCode::HistoryAbandoned,
     "相互作用が {0} 回、または散乱角の試行が {1} 回に達した光子があり、その光子の追跡を"
     "打ち切りました。物理データファイルを見直してください。",
     "A photon reached {0} interactions or {1} tries of a scattering angle and was not "
     "followed further. Check the physics data file."},
    {MessageCode::NestingLimit,
     "実行中のシミュレーションの中で Start が {0} 重に押されたため、"
     "それ以上の Start は受け付けません。",
     "Start was pressed inside {0} runs nested in each other; further presses are not taken "
     "until they end."},
    {MessageCode::DataFileUnusable,
     "物理データファイル material.dat を読み込めないため、起動できません。",
     "The program cannot start: the physics data file material.dat cannot be used."},
    {MessageCode::DataFileNotFound,
     "物理データファイル material.dat が見つかりません。探した場所:\n{0}",
     "The physics data file material.dat was not found. Looked in:\n{0}"},
    {MessageCode::DataFileItemRefused,
     "{0} の項目 {1} ({2} 行目) が物理データファイルの規則に合いません。"
     "ファイルが壊れているか、途中で切れています。",
     "{0}, item {1} (line {2}), breaks a rule of the physics data file: the file is damaged or "
     "cut short."},
    {MessageCode::DataFileUnreadable, "物理データファイルを開けないか、読み込めません。",
     "The physics data file cannot be opened or read."},
    {MessageCode::DataFileNotRegular,
     "{0} は{1}で、通常のファイルではありません。物理データファイルは通常のファイルでなければなりません。",
     "{0} is {1}, not a regular file. The physics data file must be a regular file."},
    {MessageCode::DataFileTooLarge,
     "{0} は {1} メビバイトを超えていて、物理データファイルとしては大きすぎます。",
     "{0} is larger than {1} MiB, too large for a physics data file."},
    {MessageCode::DataFileNotReceived,
     "{0} を要求しましたが、サーバーの応答は HTTP {1} で、物理データファイルを受け取れませんでした。",
     "{0} was asked for and the server answered HTTP {1}: the physics data file was not "
     "received."},
    {MessageCode::DataFileNoAnswer,
     "{0} を要求しましたが、サーバーから応答がなく、物理データファイルを受け取れませんでした。",
     "{0} was asked for and the server gave no answer: the physics data file was not received."},
    {MessageCode::ClockSettingRefused,
     "clock={0}: 時刻は HH:MM:SS または HH:MM:SS,HH:MM:SS の形で指定してください。",
     "clock={0}: give the time of day as HH:MM:SS or HH:MM:SS,HH:MM:SS."},
    {MessageCode::NoDisplay,
     "ウィンドウを開けません。ディスプレイに接続できませんでした ({0})。"
     "ディスプレイのない所では scatrix-batch で同じシミュレーションを実行できます。",
     "The window cannot open: no display could be opened ({0}). scatrix-batch runs the same "
     "simulation without a display."},
    {MessageCode::ScaleFactorIgnored,
     "QT_SCALE_FACTOR={0} は 0 より大きい有限の数ではないため無視し、画面の倍率でウィンドウを開きます。",
     "QT_SCALE_FACTOR={0} is not a finite number above 0 and is ignored: the window opens at "
     "the screen's own scale."},
    {MessageCode::BoxSettingRefused, "{0}={1}: 0（オフ）または 1（オン）で指定してください。",
     "{0}={1}: give 0 (off) or 1 (on)."},
    {MessageCode::SaveDuringRun, "実行中は保存できません。実行が終わってから保存してください。",
     "Nothing can be saved while a run is under way: save once it has ended."},
    {MessageCode::SaveFailed, "{0} に保存できませんでした（{1}）。",
     "{0} could not be saved: {1}."},
};

// Holds Japanese alone, since the English words come from FileTypeWords.
struct FileTypeEntry {
  FileType type;
  const char* japanese;
};

// A type without a row here is worded by FileTypeWords even when Japanese is asked for.
constexpr FileTypeEntry kFileTypes[] = {
    {FileType::Folder, "フォルダ"},
    {FileType::Pipe, "名前付きパイプ"},
    {FileType::Socket, "ソケット"},
    {FileType::Device, "デバイス"},
    {FileType::LinkLoop, "循環するシンボリックリンク"},
    {FileType::LinkToNothing, "行き先のないシンボリックリンク"},
};

}  // namespace

// Keeps the order of the numbers, so the first fills {0}: {200, 50} becomes the arguments "200"
// and "50".
Message::Message(MessageCode c, std::initializer_list<long long> numbers) : code(c) {
  for (long long n : numbers) args.push_back(std::to_string(n));
}

// Goes through the pattern once and never rescans what it has put in, so a file name that itself
// contains "{1}" appears unchanged. With the arguments "a" and "2", "{0}={1}: give" becomes "a=2:
// give".
std::string MessageText(const Message& message, Language language) {
  // A code without a catalogue row leaves this empty, and the result is then an empty string.
  const char* pattern = "";
  // Rows are matched by code, not position, so their order is free; if a code had two rows, the
  // later would win.
  for (const Entry& entry : kCatalogue) {
    if (entry.code == message.code) {
      pattern = language == Language::Japanese ? entry.japanese : entry.english;
    }
  }
  std::string out;
  // The view shrinks by 3 or 1 characters each pass, which ends the loop.
  for (std::string_view p = pattern; !p.empty();) {
    // The size test comes first so that p[1] and p[2] exist. Just one digit is recognised, which
    // limits patterns to {0} to {9}; "{10}" would be copied as it stands.
    if (p.size() >= 3 && p[0] == '{' && p[1] >= '0' && p[1] <= '9' && p[2] == '}') {
      const std::size_t i = static_cast<std::size_t>(p[1] - '0');
      // A placeholder with no matching argument disappears from the text.
      if (i < message.args.size()) out += message.args[i];
      p.remove_prefix(3);
    } else {
      // Copying byte by byte keeps UTF-8 text whole, because no byte of a multi-byte character
      // equals a brace.
      out += p.front();
      p.remove_prefix(1);
    }
  }
  return out;
}

std::string FileTypeText(FileType type, Language language) {
  if (language == Language::Japanese) {
    for (const FileTypeEntry& entry : kFileTypes) {
      if (entry.type == type) return entry.japanese;
    }
  }
  // Reached for English, and for Japanese when the table has no match.
  return FileTypeWords(type);
}

std::string DataFileFaultText(const DataFileError& error, const std::string& name,
                              Language language) {
  // Stays in force for Unusable, whose message names no file, so `name` is then unused.
  Message where{MessageCode::DataFileUnreadable};
  switch (error.kind) {
    // This pattern prints `name` below "Looked in:", so it should hold the places searched.
    case DataFileError::Kind::NotFound:
      where = Message{MessageCode::DataFileNotFound, {name}};
      break;
    case DataFileError::Kind::Refused:
      where = Message{MessageCode::DataFileItemRefused,
                      {name, std::to_string(error.item), std::to_string(error.line)}};
      break;
    // The type is worded in the same language before it goes in as an argument.
    case DataFileError::Kind::NotRegular:
      where = Message{MessageCode::DataFileNotRegular, {name, FileTypeText(error.type, language)}};
      break;
    // The shift by 20 turns bytes into whole MiB, rounding down: 3145728 would read 3.
    case DataFileError::Kind::TooLarge:
      where =
          Message{MessageCode::DataFileTooLarge, {name, std::to_string(kMaxDataFileBytes >> 20)}};
      break;
    case DataFileError::Kind::Unusable: break;
  }
  return MessageText(where, language);
}

}  // namespace scatrix
