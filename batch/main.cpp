// scatrix-batch: the window's handlers without a window. Load, then a number of Start presses
// with no Clear between, on in-memory fields and a pump that has no events to process; the
// state reached is printed as one JSON object. Optionally every drawing primitive is written to
// a trace file and/or the three pictures into a PNG.

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/clock_option.h"
#include "app/handlers.h"
#include "app/program_guard.h"
#include "app/result_json.h"
#include "app/setup_options.h"
#include "core/leading_number.h"
#include "core/memory_form.h"
#include "core/messages.h"
#include "app/picture_export.h"
#include "core/pumps.h"
#include "core/recording_surface.h"
#include "app/simulation.h"
#include "physics/decimal_text.h"
#include "batch/interruption.h"
#include "batch/output_file.h"
#include "physics/printable.h"
#include "batch/progress.h"
#include "batch/trace_surface.h"

namespace {

using namespace scatrix;
using namespace scatrix::batch;

constexpr int kDone = 0, kDataRefused = 1, kUsage = 2, kStartRefused = 3;
static_assert(kProgramFailed == 4);

struct Options {
  // The fields' texts and the boxes given, set after Load.
  FormSetup setup;
  long long runs = 1;
  std::optional<std::string> clock;  // checked by FixedClockFromOption
  std::optional<std::string> material, trace, picture;
  std::optional<double> scale;
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string reason;
};

template <std::size_t kIndex>
void SetSetup(Options& options, const std::string& value) {
  const SetupOption& option = kSetupOptions[kIndex];
  if (!options.setup.Take(option, value)) throw UsageError{BoxValueRefusal(option, "--")};
}

void SetRuns(Options& options, const std::string& value) {
  long long runs = -1;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), runs);
  if (value.empty() || value[0] < '0' || value[0] > '9' || ec != std::errc() ||
      end != value.data() + value.size()) {
    throw UsageError{"--runs needs a whole number >= 0, not \"" + value + "\""};
  }
  options.runs = runs;
}

void SetClock(Options& options, const std::string& value) {
  if (!FixedClockFromOption(value)) {
    throw UsageError{"--clock needs HH:MM:SS or HH:MM:SS,HH:MM:SS, not \"" + value + "\""};
  }
  options.clock = value;
}

void SetMaterial(Options& options, const std::string& value) { options.material = value; }
void SetTrace(Options& options, const std::string& value) { options.trace = value; }
void SetPicture(Options& options, const std::string& value) { options.picture = value; }

// The device pixel ratios --scale takes. A test build of the program takes ratios down to
// SCATRIX_SMALLEST_SCALE too, those of a page scaled down to fit its window.
#ifdef SCATRIX_SMALLEST_SCALE
constexpr double kSmallestScale = SCATRIX_SMALLEST_SCALE;
#else
constexpr double kSmallestScale = 1;
#endif
constexpr double kLargestScale = 4;

std::string Shortest(double value) {
  char text[kShortestTextSize];
  return std::string(text, WriteShortest(text, value));
}

// A plain decimal: digits, and at most one decimal point with digits on both sides ("2",
// "1.25"); no sign, exponent or spaces. Its value is the double nearest to it.
void SetScale(Options& options, const std::string& value) {
  const auto digits = [](std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::string_view text = value;
  const std::size_t point = text.find('.');
  const bool plain = point == text.npos
                         ? digits(text)
                         : digits(text.substr(0, point)) && digits(text.substr(point + 1));
  const double scale = plain ? ReadDecimal(text).value : 0.0;
  if (!(scale >= kSmallestScale && scale <= kLargestScale)) {
    throw UsageError{"--scale needs a decimal number from " + Shortest(kSmallestScale) + " to " +
                     Shortest(kLargestScale) + " such as 1.5, not \"" + value + "\""};
  }
  options.scale = scale;
}

void SetHelp(Options& options, const std::string&) { options.help = true; }
void SetVersion(Options& options, const std::string&) { options.version = true; }

// Every option once: parsing, the usage line and --help are all made from this table.
struct OptionRow {
  std::string_view name;
  std::string_view value;  // what the value is called; empty: the option takes none
  void (*set)(Options& options, const std::string& value);
  // Its help: the first line beside the option (below it when the option is too wide), the
  // others under the first.
  std::string_view help;
  std::string_view note = {};  // a line below the help, indented less
};

// The row of the set-up option kSetupOptions[kIndex], whose name and help it takes.
template <std::size_t kIndex>
constexpr OptionRow SetupRow(std::string_view note = {}) {
  const SetupOption& option = kSetupOptions[kIndex];
  return {option.name, option.box ? "0|1" : "TEXT", SetSetup<kIndex>, option.help, note};
}

constexpr OptionRow kOptions[] = {
    SetupRow<0>(),
    SetupRow<1>(),
    SetupRow<2>(),
    SetupRow<3>(),
    SetupRow<4>(),
    SetupRow<5>(kSetupTextsNote),
    {"runs", "K", SetRuns, "presses of Start, a whole number >= 0   (default 1)"},
    SetupRow<6>(),
    SetupRow<7>(),
    {"clock", "HH:MM:SS[,HH:MM:SS]", SetClock,
     "the two time-of-day readings of the generator warm-up; one reading\n"
     "stands for both (default: the local time)"},
    {"material", "PATH", SetMaterial,
     "the physics data file, a regular file of at most 64 MiB (default:\n"
     "material.dat in the working directory, then beside the program, then in\n"
     "../share/scatrix beside it)"},
    {"trace", "FILE", SetTrace,
     "every drawing primitive from Load on, one JSON object a line:\n"
     R"({"surface":"Picture1","op":"Line","args":[x1,y1,x2,y2],"colour":12})"
     "\n"
     R"(ops Line, Box, FilledBox, SetLineWidth (args [w]), Text (args [x,y] and)"
     "\n"
     R"("text"), Clear (args []); numbers read back to the same float; the)"
     "\n"
     R"(non-finite ones are the strings "inf", "-inf" and "nan")"},
    {"picture", "FILE.png", SetPicture,
     "the three pictures placed as in the window (needs libscatrix_picture.so\n"
     "beside the program or in ../lib/scatrix beside it)"},
    {"scale", "R", SetScale,
     "the pictures of --picture as the window draws them on a screen of device\n"
     "pixel ratio R, R times as many pixels each way: a decimal from 1 to 4\n"
     "such as 1.5 or 2, written with a point (default 1)"},
    {"version", "", SetVersion, "the version, then exit"},
    {"help", "", SetHelp, "the usage and the options, then exit"},
};

// Every set-up option is a row of the table, once.
constexpr bool EverySetupOptionOnce() {
  for (const SetupOption& option : kSetupOptions) {
    int rows = 0;
    for (const OptionRow& row : kOptions) rows += row.name == option.name ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(EverySetupOptionOnce());

constexpr std::string_view kHelpIntro =
    R"(Runs the simulator without its window: Load, then K presses of Start with no Clear between.
Prints one JSON object with the counters, the energy histogram (bins 0..300), the texts of
Text1..Text12, the mean energy of the last spectrum built, the photon rate (informative only)
and "refused" (null, or the message of a refused Start); a run stopped by a signal adds
"interrupted": true.
)";

constexpr std::string_view kHelpEnd =
    R"(A value follows its option as the next argument or after "=" (--kv=80).
While standard error is a terminal, it shows the photons done of the total, the rate and the
time left, a few times a second.
SIGINT (Ctrl-C) or SIGTERM stops the run once the photon in flight is done: the JSON of the
photons done is printed with "interrupted": true. A second signal ends the program at once.
Exit status: 0 done; 1 data file refused; 2 bad option or unwritable output file;
3 a Start was refused (the JSON is still printed, with the message in "refused");
4 out of memory or another fault; 130 or 143 stopped by SIGINT or SIGTERM.
The --trace and --picture files are put in place only when the status is 0; after any other
status, an interrupted run's too, a file already there is left as it was. Devices and pipes
are written as the run goes.
)";

std::string OptionWithValue(const OptionRow& row) {
  std::string text = "--";
  text += row.name;
  if (!row.value.empty()) {
    text += ' ';
    text += row.value;
  }
  return text;
}

std::string UsageLine() {
  std::string line = "usage: scatrix-batch";
  for (const OptionRow& row : kOptions) line += " [" + OptionWithValue(row) + "]";
  return line;
}

std::string HelpText() {
  constexpr std::size_t kHelpColumn = 21;
  const std::string indent(kHelpColumn, ' ');
  std::string text = UsageLine() + "\n\n" + std::string(kHelpIntro) + "\n";
  for (const OptionRow& row : kOptions) {
    std::string head = "  " + OptionWithValue(row);
    if (head.size() < kHelpColumn) {
      head.resize(kHelpColumn, ' ');
    } else {
      head += "\n" + indent;
    }
    text += head;
    for (const char c : row.help) {
      text += c;
      if (c == '\n') text += indent;
    }
    text += '\n';
    if (!row.note.empty()) text += "      " + std::string(row.note) + "\n";
  }
  return text + "\n" + std::string(kHelpEnd);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.size() <= 2 || arg.substr(0, 2) != "--") {
      throw UsageError{"unexpected argument \"" + std::string(arg) + "\""};
    }
    const std::size_t equals = arg.find('=');
    const std::string name(arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2));
    const OptionRow* row = nullptr;
    for (const OptionRow& known : kOptions) {
      if (name == known.name) row = &known;
    }
    if (row == nullptr) throw UsageError{"unknown option --" + name};
    std::string value;
    if (row->value.empty()) {
      if (equals != std::string_view::npos) throw UsageError{"--" + name + " takes no value"};
    } else if (equals != std::string_view::npos) {
      value = std::string(arg.substr(equals + 1));
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      throw UsageError{"--" + name + " needs a value"};
    }
    row->set(options, value);
  }
  return options;
}

std::filesystem::path ProgramDir(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path();
}

// Every message goes out printable, whatever bytes the paths and texts in it hold.
void Say(std::string_view message) {
  std::fprintf(stderr, "scatrix-batch: %s\n", Printable(message).c_str());
}

int Usage(const std::string& reason) {
  std::fprintf(stderr, "scatrix-batch: %s\n%s\n", Printable(reason).c_str(), UsageLine().c_str());
  return kUsage;
}

// An output asked for on the command line: looked at, then written through a temporary file
// that is put in place only when the run succeeds (or written in place; see OutputFile).
struct Output {
  const char* option;  // "--trace"
  const char* noun;    // "the trace file", as messages name it
  std::string path;
  OutputTarget target;
  OutputFile file;
};

// The data file the run is going to read, as far as it can be known before Load.
std::optional<OutputTarget> DataFile(const std::optional<std::string>& material,
                                     const std::filesystem::path& programDir) {
  std::optional<std::string> path = material;
  if (!path) {
    try {
      path = FindMaterialFile(programDir).string();
    } catch (const DataFileError&) {
      return std::nullopt;
    }
  }
  OutputTarget data;
  if (!path || !Inspect(*path, data)) return std::nullopt;
  return data;
}

// Refuses an output that would be written over the data file, over the other output or into
// the standard output when that is a file, a pipe or a socket (where the JSON would mix with
// it), or that cannot be written; then opens each. Returns the exit status of a refusal, or 0.
int OpenOutputs(std::vector<Output*> outputs, const std::optional<OutputTarget>& data) {
  for (Output* output : outputs) {
    if (!Inspect(output->path, output->target)) {
      return Usage(std::string("cannot write ") + output->noun + " " + output->path + ": " +
                   std::strerror(errno));
    }
  }
  struct stat standardOutput {};
  const bool outputMixes = ::fstat(STDOUT_FILENO, &standardOutput) == 0 &&
                           (S_ISREG(standardOutput.st_mode) || S_ISFIFO(standardOutput.st_mode) ||
                            S_ISSOCK(standardOutput.st_mode));
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Output& output = *outputs[i];
    const std::string named = std::string(output.option) + " " + output.path;
    if (data && SameFile(output.target, *data)) {
      Say(named + " is the data file " + data->path + "; nothing was written");
      return kUsage;
    }
    if (outputMixes && SameFile(output.target, standardOutput)) {
      Say(named + " is the standard output; nothing was written");
      return kUsage;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (SameFile(output.target, outputs[j]->target)) {
        Say(std::string(outputs[j]->option) + " " + outputs[j]->path + " and " + named +
            " are the same file; nothing was written");
        return kUsage;
      }
    }
  }
  PendingFiles::RemoveOnSignals();
  for (Output* output : outputs) {
    if (!output->file.Open(output->target)) {
      return Usage(std::string("cannot write ") + output->noun + " " + output->path + ": " +
                   std::strerror(errno));
    }
  }
  return kDone;
}

struct PictureModule {
  std::unique_ptr<PictureExport> exporter;
  std::string error;
};

// The module stays loaded to the end of the process: the toolkit does not like being unloaded.
PictureModule OpenPictureModule(const std::filesystem::path& programDir, double scale) {
  PictureModule module;
  // Beside the program (a build folder), or in the installation's private library folder.
  auto file = programDir / "libscatrix_picture.so";
  const auto installed = programDir / ".." / "lib" / "scatrix" / "libscatrix_picture.so";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) && std::filesystem::exists(installed, ec))
    file = installed;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    module.error =
        std::string(
            "--picture needs the picture module beside the program or in ../lib/scatrix: ") +
        (why ? why : file.string() + " cannot be loaded");
    return module;
  }
  auto open = reinterpret_cast<OpenPictureExportFn>(dlsym(handle, kOpenPictureExportSymbol));
  if (open == nullptr) {
    module.error = file.string() + " has no " + kOpenPictureExportSymbol;
    return module;
  }
  module.exporter.reset(open(scale));
  if (!module.exporter) module.error = file.string() + ": the pictures could not be set up";
  return module;
}

// The event pump of a run whose standard error is a terminal. There are no events to take, but
// it is called many times a photon: now and then the terminal is shown the progress there.
class ProgressPump final : public EventPump {
 public:
  // From now on the pump shows the progress of `sim` towards `totalPhotons`.
  void Watch(const Simulation& sim, double totalPhotons) {
    sim_ = &sim;
    line_.emplace(totalPhotons);
    began_ = std::chrono::steady_clock::now();
  }

  void ProcessEvents() override {
    if (--countdown_ == 0) Look();
  }

  // Blanks the line shown, if any; none is shown after.
  void End() {
    if (line_ && InForeground()) Write(line_->Erase());
    line_.reset();
  }

 private:
  // Pumps between two looks at the clock: about 500 photons, well under a millisecond.
  static constexpr int kPumpsBetweenLooks = 4096;

  // Whether this process may write to its terminal: a job in the background does not.
  static bool InForeground() { return ::tcgetpgrp(STDERR_FILENO) == ::getpgrp(); }

  // What the terminal is shown is not essential: a write that fails is let go.
  static void Write(const std::string& text) { WriteAll(STDERR_FILENO, text); }

  void Look() {
    countdown_ = kPumpsBetweenLooks;
    if (!line_) return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began_;
    if (!line_->Due(elapsed.count())) return;
    if (!InForeground()) {
      line_->Skip(elapsed.count());
      return;
    }
    winsize size{};
    const std::size_t columns = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    Write(line_->Update(static_cast<double>(sim_->state.TotalPhotons), elapsed.count(), columns));
  }

  const Simulation* sim_ = nullptr;
  std::optional<ProgressLine> line_;
  std::chrono::steady_clock::time_point began_;
  int countdown_ = kPumpsBetweenLooks;
};

// The photons that `runs` presses of Start ask for: a run counts photons 1, 2, ... while the
// count is at most Text6's number.
double PhotonsAskedFor(long long runs, const MemoryForm& form) {
  const double perRun = std::floor(LeadingNumber(form.GetText(Field::Text6)));
  return static_cast<double>(runs) * std::max(perRun, 0.0);
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
  }
}

int Main(int argc, char** argv) {
  Options options;
  try {
    options = ParseOptions(argc, argv);
  } catch (const UsageError& error) {
    return Usage(error.reason);
  }
  if (options.help) {
    const std::string help = HelpText();
    std::fwrite(help.data(), 1, help.size(), stdout);
    return kDone;
  }
  if (options.version) {
    std::printf("scatrix-batch %s\n", SCATRIX_VERSION);
    return kDone;
  }
  if (options.scale && !options.picture) {
    return Usage("--scale sets the scale of --picture, which was not given");
  }
  const auto programDir = ProgramDir(argv[0]);
  Interruption::Catch();

  Output traceOutput{"--trace", "the trace file", options.trace.value_or(""), {}, {}};
  Output pictureOutput{"--picture", "the picture", options.picture.value_or(""), {}, {}};
  std::vector<Output*> outputs;
  if (options.trace) outputs.push_back(&traceOutput);
  if (options.picture) outputs.push_back(&pictureOutput);
  if (!outputs.empty()) {
    if (const int status = OpenOutputs(outputs, DataFile(options.material, programDir))) {
      return status;
    }
  }
  TraceFile traceFile;
  if (options.trace) traceFile.Open(traceOutput.file.Descriptor());
  PictureModule picture;
  if (options.picture) {
    picture = OpenPictureModule(programDir, options.scale.value_or(1.0));
    if (!picture.exporter) return Usage(picture.error);
  }

  // Nothing is drawn unless a trace or a picture asks for the drawing.
  NullSurface nothing;
  const bool drawing = options.trace || options.picture;
  TraceFile* trace = options.trace ? &traceFile : nullptr;
  const auto pictureSurface = [&](int n) -> DrawingSurface* {
    return picture.exporter ? &picture.exporter->Surface(n) : nullptr;
  };
  TraceSurface traced1("Picture1", trace, pictureSurface(1));
  TraceSurface traced2("Picture2", trace, pictureSurface(2));
  TraceSurface traced3("Picture3", trace, pictureSurface(3));
  // Only a terminal is shown the progress; elsewhere the pump does nothing at all.
  NullPump idle;
  ProgressPump progress;
  const bool showsProgress = ::isatty(STDERR_FILENO) == 1;
  EventPump& pump = showsProgress ? static_cast<EventPump&>(progress) : idle;
  MemoryForm form;
  const Ports ports{drawing ? static_cast<DrawingSurface&>(traced1) : nothing,
                    drawing ? static_cast<DrawingSurface&>(traced2) : nothing,
                    drawing ? static_cast<DrawingSurface&>(traced3) : nothing, pump, form};

  Clock clock = SystemClock;
  if (options.clock) clock = *FixedClockFromOption(*options.clock);
  auto sim = std::make_unique<Simulation>(ports, std::move(clock));
  const Interruption::Stopping stopping(sim->stopRequested);

  // A data file's report is printable as it comes, its line breaks being its own.
  std::filesystem::path material;
  if (options.material) {
    material = *options.material;
  } else {
    try {
      material = FindMaterialFile(programDir);
    } catch (const DataFileError& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return kDataRefused;
    }
  }
  try {
    Load(*sim, material);
  } catch (const DataFileError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return kDataRefused;
  }

  options.setup.ApplyTo(form);

  std::optional<std::string> refused;
  if (showsProgress) progress.Watch(*sim, PhotonsAskedFor(options.runs, form));
  const auto began = std::chrono::steady_clock::now();
  for (long long run = 0; run < options.runs; ++run) {
    const StartOutcome outcome = Start(*sim);
    if (outcome == StartOutcome::Refused) {
      // The batch runner speaks English, as its other messages do.
      refused = MessageText(form.messages.back(), Language::English);
      break;
    }
    if (outcome == StartOutcome::Stopped) break;
  }
  progress.End();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began;
  const double photonsPerSecond =
      elapsed.count() > 0 ? static_cast<double>(sim->state.TotalPhotons) / elapsed.count() : 0.0;

  if (options.trace && !traceFile.Close()) {
    return Usage("writing the trace file " + *options.trace +
                 " failed: " + std::strerror(traceFile.Error()));
  }
  // An interrupted run's picture is never put in place, so it is not made.
  if (picture.exporter && Interruption::Signal() == 0) {
    std::string png, error;
    if (!picture.exporter->EncodePng(png, error)) {
      return Usage("writing the picture " + *options.picture + " failed: " + error);
    }
    if (!WriteAll(pictureOutput.file.Descriptor(), png)) {
      return Usage("writing the picture " + *options.picture + " failed: " + std::strerror(errno));
    }
  }

  // A signal caught up to here makes the result that of an interrupted run.
  const int interruptedBy = Interruption::Signal();
  const std::string json = ResultJson(
      sim->state, form, BatchResultMembers{photonsPerSecond, refused, interruptedBy != 0});
  std::fwrite(json.data(), 1, json.size(), stdout);
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "scatrix-batch: writing the result failed\n");
    return kUsage;
  }
  if (interruptedBy != 0) {
    std::string note = std::string("interrupted by ") + SignalName(interruptedBy) + " after " +
                       std::to_string(sim->state.TotalPhotons) +
                       " photons; the result printed is of those";
    for (const Output* output : outputs) {
      if (!output->target.inPlace) note += "; " + output->path + " was not put in place";
    }
    Say(note);
    return 128 + interruptedBy;
  }
  // A refused Start is no success: the outputs stay as they were.
  if (refused) {
    Say("Start refused: " + *refused);
    return kStartRefused;
  }
  for (Output* output : outputs) {
    if (!output->file.Commit()) {
      Say(std::string("cannot put ") + output->noun + " " + output->path +
          " in place: " + std::strerror(errno));
      return kUsage;
    }
  }
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  if (!OpenClosedStandardDescriptors()) return kProgramFailed;
  try {
    return Main(argc, argv);
  } catch (...) {
    return ReportUncaught("scatrix-batch");
  }
}
