// An event storm in the real window: a seeded random sequence of user actions (Start, Clear,
// check box toggles, hostile and normal entries typed into the fields) performed from inside
// the event pump of runs, so actions land in the middle of runs and Starts nest. Every pump is
// watched (through the pump's hook, the pump gated as in the program): the total of incident photons may only rise by one per photon head, each head must be
// followed by exactly one histogram count in the same run before that run's next head, and each
// completed run must have sent in exactly the photons its Text6 asked for. The storm ends with
// Exit in the middle of a nested run; the process returns the status of the event loop when all
// invariants held, 1 otherwise. Arguments: [SEED [full]].

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/handlers.h"
#include "desktop/fonts.h"
#include "desktop/shell.h"

namespace {

using scatrix::Shell;

// The seed of the storm ctest runs; another may be given as the first argument.
constexpr std::uint32_t kSeed = 20240611;
constexpr int kActions = 4000;
constexpr int kMaxDepth = 6;
constexpr double kHuge = std::numeric_limits<double>::infinity();

// A text and the number a reader of the window would take from it: the number at its start,
// blanks ignored, 0 when there is none (kHuge for a number beyond every double).
struct Entry {
  std::string text;
  double value;
};

std::vector<Entry> HostileEntries() {
  return {{"", 0},
          {"abc", 0},
          {"-0", 0},
          {"1e400", kHuge},
          {"-1e400", -kHuge},
          {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x90", 120},  // full-width 120
          {"  7.5kV", 7.5},
          {"1,5", 1},
          {"0x10", 0},
          {"nan", 0},
          {"inf", 0},
          {std::string(10000, '9'), kHuge},
          {std::string(10000, 'x'), 0}};
}

// Normal values per field, the defaults among them.
std::vector<Entry> NormalEntries(int field) {
  switch (field) {
    case 1: return {{"100", 100}, {"60", 60}, {"140", 140}, {"80", 80}};
    case 2: return {{"2.5", 2.5}, {"1", 1}};
    case 3: return {{"1", 1}, {"0", 0}, {"3", 3}};
    case 4: return {{"0", 0}, {"0.2", 0.2}};
    case 11: return {{"20", 20}, {"5", 5}, {"1", 1}};
    default: return {{"0", 0}, {"7", 7}};
  }
}

// Photons per run: small counts and texts that are no count at all, with the photons each gives.
std::vector<Entry> PhotonEntries() {
  std::vector<Entry> entries;
  for (int n = 0; n <= 20; ++n) entries.push_back({std::to_string(n), double(n)});
  for (const Entry& e : std::vector<Entry>{{"", 0},
                                           {"abc", 0},
                                           {"-0", 0},
                                           {"nan", 0},
                                           {"inf", 0},
                                           {"0x10", 0},
                                           {"-1e400", 0},
                                           {"2.5", 2},
                                           {"1,5", 1},
                                           {"  3pcs", 3},
                                           {"\xEF\xBC\x91\xEF\xBC\x92", 12},  // full-width 12
                                           {std::string(10000, 'x'), 0}}) {
    entries.push_back(e);
  }
  return entries;
}

long long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  }
  return -1;
}

class Storm {
 public:
  Storm(Shell& shell, std::uint32_t seed) : shell_(shell), seed_(seed), rng_(seed) {}

  void Begin() {
    // Every point where a run pumps is watched through the pump's hook; the actions come from
    // a 0 ms timer, so they land in the pump's passes as a user's would.
    shell_.Pump().SetHook([this] {
      if (!done_) Observe();
    });
    // The storm's own starting point: a small count per run, Slow off, fill on.
    Type(6, Entry{"5", 5});
    photonsPerRun_ = 5;
    Tick();
  }

  int failures() const { return failures_; }
  void Summary(double seconds) const;
  void CheckAfterExit();

 private:
  struct Level {
    long long heads = 0;
    long long ticks = 0;
    bool awaitingSample = false;
  };

  std::int64_t HistogramSum() const {
    const auto& h = shell_.Sim().state.EnergyHistogram;
    return std::accumulate(h.begin(), h.end(), std::int64_t{0});
  }

  void Fail(const std::string& what) {
    if (failures_ < 20)
      std::fprintf(stderr, "storm: FAILED after %d actions: %s\n", actions_, what.c_str());
    ++failures_;
  }

  // Runs once in every pass of the event pump: watch the counters, then maybe act.
  void Tick() {
    if (done_) return;
    QTimer::singleShot(0, [this] { Tick(); });
    Observe();
    if (finale_) {
      Finale();
      return;
    }
    // Slow-mode pauses pump ten thousand times: act rarely there, or the pause eats the storm.
    const double activity = shell_.Sim().state.SlowMode == 1 ? 0.002 : 0.25;
    if (std::uniform_real_distribution<double>(0, 1)(rng_) >= activity) return;
    Act();
    if (actions_ >= kActions) {
      finale_ = true;
      headsAtFinale_ = allHeads_;
    }
  }

  void Observe() {
    const scatrix::RunState& s = shell_.Sim().state;
    Level& level = levels_[depth_];
    ++level.ticks;
    if (s.TotalPhotons == lastTotal_ + 1) {
      if (depth_ == 0) Fail("a photon was counted outside every run");
      if (level.awaitingSample) Fail("a photon head before the previous photon was sampled");
      ++level.heads;
      ++allHeads_;
      level.awaitingSample = true;
      ++headsSinceClear_;
      const std::string shown = shell_.Fields().GetText(scatrix::Field::Text5);
      if (shown != std::to_string(s.TotalPhotons)) Fail("Text5 reads " + shown.substr(0, 40));
    } else if (s.TotalPhotons != lastTotal_) {
      Fail("TotalPhotons went from " + std::to_string(lastTotal_) + " to " +
           std::to_string(s.TotalPhotons));
    }
    lastTotal_ = s.TotalPhotons;
    if (s.TotalPhotons != headsSinceClear_) Fail("TotalPhotons differs from the photon heads");

    const std::int64_t histogram = HistogramSum();
    if (histogram == lastHistogram_ + 1) {
      if (!level.awaitingSample) Fail("a histogram count without a photon head");
      level.awaitingSample = false;
    } else if (histogram != lastHistogram_) {
      Fail("the histogram sum went from " + std::to_string(lastHistogram_) + " to " +
           std::to_string(histogram));
    }
    lastHistogram_ = histogram;
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void Act() {
    ++actions_;
    QCheckBox* slow = shell_.Window().Check(1);
    if (slow->isChecked() && Pick(2) == 0) {
      slow->click();
      ++toggles_;
      return;
    }
    const int roll = Pick(100);
    if (roll < 20) {
      if (depth_ < kMaxDepth) Start();
      else {
        shell_.Window().Check(2)->click();
        ++toggles_;
      }
    } else if (roll < 25) {
      Clear();
    } else if (roll < 31) {
      shell_.Window().Check(2)->click();
      ++toggles_;
    } else if (roll < 32) {
      slow->click();
      ++toggles_;
    } else if (roll < 44) {
      const auto entries = PhotonEntries();
      const Entry& e = entries[Pick(int(entries.size()))];
      Type(6, e);
      photonsPerRun_ = e.value;
    } else {
      static constexpr int kFields[] = {1, 2, 3, 4, 11, 5};
      const int field = kFields[Pick(6)];
      const auto entries = Pick(3) == 0 ? HostileEntries() : NormalEntries(field);
      const Entry& e = entries[Pick(int(entries.size()))];
      Type(field, e);
      if (field == 1) kv_ = e.value;
    }
  }

  // Real typing for short ASCII texts; a long or non-ASCII text is put in as a paste would.
  void Type(int field, const Entry& e) {
    ++typed_;
    QLineEdit* edit = shell_.Window().Text(field);
    const QString text = QString::fromStdString(e.text);
    const QString before = edit->text();
    bool ascii = e.text.size() <= 40;
    for (unsigned char c : e.text) ascii = ascii && c < 0x80;
    if (ascii) {
      edit->selectAll();
      if (e.text.empty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
      } else {
        QTest::keyClicks(edit, text);
      }
    } else {
      edit->setText(text);
      emit edit->textEdited(text);
    }
    // Keystrokes that leave the shown text as it was are no edit: the form then keeps a count
    // the core wrote since the last frame, and the field shows it at the next one.
    const bool noEdit = before == text;
    if (!noEdit && shell_.Fields().GetText(scatrix::FieldAt(field)) != e.text) {
      Fail("Text" + std::to_string(field) + " did not take the typed entry \"" +
           e.text.substr(0, 20) + "\": the form reads \"" +
           shell_.Fields().GetText(scatrix::FieldAt(field)).substr(0, 20) +
           "\", the widget showed \"" + before.toStdString().substr(0, 20) + "\"");
    }
  }

  void Clear() {
    ++clears_;
    if (depth_ > 0) ++clearsInRun_;
    shell_.Window().Command(3)->click();
    headsSinceClear_ = 0;
    lastTotal_ = 0;
    lastHistogram_ = 0;
    const scatrix::RunState& s = shell_.Sim().state;
    if (s.TotalPhotons != 0 || HistogramSum() != 0 || s.PhotoCount != 0 || s.CoherentCount != 0 ||
        s.IncoherentCount != 0 || s.TransmittedCount != 0) {
      Fail("Clear left a counter standing");
    }
  }

  void Start() {
    ++starts_;
    if (depth_ > 0) ++nestedStarts_;
    const double photons = photonsPerRun_;
    const bool mustRefuse = !(kv_ >= 5);
    const std::size_t reportsBefore = shell_.Fields().Reports().size();
    ++depth_;
    if (depth_ > maxDepth_) maxDepth_ = depth_;
    levels_[depth_] = Level{};
    shell_.Window().Command(1)->click();
    const Level run = levels_[depth_];
    --depth_;
    if (kv_ >= 150) kv_ = 149.5;
    if (done_) return;  // ended by Exit
    if (shell_.LastStartOutcome() == scatrix::StartOutcome::Refused) {
      // Refused: the run never pumped, and the reason went to the form.
      if (run.ticks != 0) Fail("a refused Start pumped");
      ++refused_;
      if (shell_.Fields().Reports().size() != reportsBefore + 1) Fail("a refusal without a report");
      return;
    }
    if (mustRefuse) Fail("a Start with a tube voltage below 5 kV ran");
    ++completed_;
    const long long expected = photons >= 1 ? static_cast<long long>(std::floor(photons)) : 0;
    if (run.heads != expected) {
      Fail("a run sent in " + std::to_string(run.heads) + " photons, expected " +
           std::to_string(expected));
    }
    if (run.awaitingSample) Fail("a run ended with a photon not sampled");
  }

  // Exit in the middle of a nested run: with Slow off and a run of 20 photons, Start nests
  // until two runs are open, and Exit follows the next photon head of the inner one.
  void Finale() {
    QCheckBox* slow = shell_.Window().Check(1);
    if (slow->isChecked()) slow->click();
    if (shell_.Fields().GetText(scatrix::Field::Text6) != "20") {
      Type(6, Entry{"20", 20});
      photonsPerRun_ = 20;
    }
    if (!kvChecked_) {
      Type(1, Entry{"100", 100});
      kv_ = 100;
      kvChecked_ = true;
    }
    if (depth_ < 2) {
      finaleStartDepth_ = depth_ + 1;
      Start();
      return;
    }
    // A photon head after the last entry typed, so Text5 shows the core's count again.
    if (depth_ < finaleStartDepth_ || allHeads_ <= headsAtFinale_) return;
    exitDepth_ = depth_;
    done_ = true;
    CheckFields("before Exit");
    shell_.Window().Command(2)->click();
  }

  void CheckFields(const char* when) {
    shell_.Flush();
    const scatrix::RunState& s = shell_.Sim().state;
    const std::pair<int, std::int64_t> counters[] = {{5, s.TotalPhotons},
                                                     {7, s.PhotoCount},
                                                     {8, s.CoherentCount},
                                                     {9, s.IncoherentCount},
                                                     {10, s.TransmittedCount}};
    for (const auto& [field, value] : counters) {
      const std::string shown = shell_.Window().Text(field)->text().toStdString();
      if (shown != std::to_string(value)) {
        Fail(std::string(when) + ": Text" + std::to_string(field) + " shows " +
             shown.substr(0, 40) + ", the counter is " + std::to_string(value));
      }
    }
    if (s.TotalPhotons != headsSinceClear_) Fail(std::string(when) + ": TotalPhotons != heads");
  }

  Shell& shell_;
  std::uint32_t seed_;
  std::mt19937 rng_;
  std::array<Level, kMaxDepth + 1> levels_{};
  int depth_ = 0;
  int maxDepth_ = 0;
  int actions_ = 0;
  int failures_ = 0;
  long long starts_ = 0, nestedStarts_ = 0, clearsInRun_ = 0, refused_ = 0, completed_ = 0,
            clears_ = 0, toggles_ = 0, typed_ = 0;
  std::int64_t lastTotal_ = 0;
  std::int64_t lastHistogram_ = 0;
  std::int64_t headsSinceClear_ = 0;
  long long allHeads_ = 0;
  long long headsAtFinale_ = 0;
  double photonsPerRun_ = 100;
  double kv_ = 100;
  bool finale_ = false;
  bool kvChecked_ = false;
  int finaleStartDepth_ = 0;
  int exitDepth_ = 0;
  bool done_ = false;
};

void Storm::CheckAfterExit() {
  if (!done_) Fail("the storm did not reach its Exit");
  if (shell_.Window().isVisible()) Fail("the window is still shown after Exit");
  if (!shell_.Sim().exitRequested) Fail("Exit was not recorded");
  CheckFields("after Exit");
}

void Storm::Summary(double seconds) const {
  const scatrix::RunState& s = shell_.Sim().state;
  std::printf(
      "storm: seed %u, %d actions: %lld Starts (%lld ran to the end, %lld refused), %lld Clears,"
      " %lld check box clicks, %lld entries typed; %lld photons sent in\n",
      seed_, actions_, starts_, completed_, refused_, clears_, toggles_, typed_, allHeads_);
  std::printf("storm: %lld Clears inside a run\n", clearsInRun_);
  std::printf(
      "storm: %lld Starts inside a run, deepest nesting %d runs, Exit inside a run nested %d"
      " deep\n",
      nestedStarts_, maxDepth_, exitDepth_);
  std::printf(
      "storm: at Exit TotalPhotons %lld, photoelectric %lld, coherent %lld, incoherent %lld,"
      " transmitted %lld; %zu refusals reported\n",
      static_cast<long long>(s.TotalPhotons), static_cast<long long>(s.PhotoCount),
      static_cast<long long>(s.CoherentCount), static_cast<long long>(s.IncoherentCount),
      static_cast<long long>(s.TransmittedCount), shell_.Fields().Reports().size());
  std::printf("storm: %.1f s, peak resident memory %lld kB\n", seconds, PeakResidentKb());
}

#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
#define SCATRIX_STORM_SANITIZED 1
#endif
#endif
#if defined(SCATRIX_STORM_SANITIZED)
// The address sanitizer keeps freed blocks in a quarantine of up to 256 MB and adds its shadow.
constexpr long long kPeakLimitKb = 768 * 1024;
#else
constexpr long long kPeakLimitKb = 200 * 1024;
#endif

}  // namespace

int RunStorm(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  scatrix::ApplyWindowLook(app);
  Shell shell([] { return std::string("12:34:56"); });
  const std::filesystem::path programDir(
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
  shell.Load(scatrix::FindMaterialFile(programDir));
  shell.Show();

  const std::uint32_t seed =
      argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : kSeed;
  // "full" as the second argument: a pass of the event loop at every pump, so the storm's actions
  // land between any two primitives of a run, not only where the gated pump makes its passes.
  if (argc > 2 && std::strcmp(argv[2], "full") == 0)
    shell.Pump().SetMode(scatrix::QtPump::Mode::Full);
  std::printf("storm: seed %u, %s pump\n", seed,
              shell.Pump().GetMode() == scatrix::QtPump::Mode::Full ? "full" : "gated");
  std::fflush(stdout);
  Storm storm(shell, seed);
  QElapsedTimer clock;
  clock.start();
  QTimer::singleShot(0, [&] { storm.Begin(); });
  const int status = app.exec();
  storm.CheckAfterExit();
  storm.Summary(clock.elapsed() / 1000.0);
  const long long peak = PeakResidentKb();
  if (peak > kPeakLimitKb) {
    std::fprintf(stderr, "storm: FAILED: peak resident memory %lld kB over %lld kB\n", peak,
                 kPeakLimitKb);
    return 1;
  }
  if (storm.failures() > 0) {
    std::fprintf(stderr, "storm: %d invariant failures\n", storm.failures());
    return 1;
  }
  std::printf("storm: event loop status %d\n", status);
  return status;
}

int main(int argc, char** argv) { return RunStorm(argc, argv); }
