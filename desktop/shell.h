#pragma once

#include <filesystem>
#include <memory>

#include <QMessageBox>

#include "app/handlers.h"
#include "app/setup_options.h"
#include "desktop/form2.h"
#include "desktop/qt_form.h"
#include "desktop/qt_pump.h"
#include "desktop/save_actions.h"
#include "desktop/translation.h"
#include "desktop/window_gone.h"
#include "app/simulation.h"

namespace scatrix {

// Settings of the process that must be made before the application object exists; the program
// and its benchmarks call it first thing.
void PrepareProcess();

// The box that tells why the program cannot start, worded in `language`: the headline from the
// message catalogue, then in English the reader's report (which names file, item and rule) as
// the text; in Japanese where the fault lies, from the catalogue, as the text and the reader's
// English report as the details.
std::unique_ptr<QMessageBox> StartupErrorBox(Language language, const DataFileError& error);
// Shows that box and waits for it to be closed.
void ShowStartupError(Language language, const DataFileError& error);

// The window wired to the core: Form2 with its pictures, the form and pump ports, the
// Simulation, and the buttons connected to the handlers.
class Shell {
 public:
  // The window in the language given (Japanese, as designed, unless asked otherwise). The pump
  // keeps its time by `pumpNow` and `pumpSleep` (a test drives it by a clock of its own).
  explicit Shell(Clock clock, Language language = Language::Japanese,
                 QtPump::NowNs pumpNow = QtPump::SteadyNs,
                 QtPump::SleepNs pumpSleep = QtPump::SteadySleep);
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The Load handler, then the set-up given typed into the fields; throws DataFileError when
  // the file cannot be used.
  void Load(const std::filesystem::path& materialFile, const FormSetup& setup = {});
  // Shows the window (centred on its first show). From then on the program also ends when the
  // window is destroyed without a close, in a run or not.
  void Show();

  Form2& Window() { return window_; }
  // The language the window speaks (Japanese when the English catalogue was not found).
  Language Lang() const { return words_.Lang(); }
  QtForm& Fields() { return form_; }
  QtPump& Pump() { return pump_; }
  Simulation& Sim() { return sim_; }
  SaveActions& Saving() { return saving_; }

  // Puts every field and drawing on screen now.
  void Flush();
  // What the latest Start handler to return made of its press.
  StartOutcome LastStartOutcome() const { return lastStart_; }

 private:
  void OnStart();
  void OnClear();
  void OnExit();
  void OnClose();

  Translation words_;
  Form2 window_;
  QtForm form_;
  QtPump pump_;
  Simulation sim_;
  WindowGoneWatch gone_;
  SaveActions saving_;
  StartOutcome lastStart_ = StartOutcome::Ran;
};

}  // namespace scatrix
