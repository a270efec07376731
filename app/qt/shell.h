#pragma once

#include <filesystem>

#include "app/handlers.h"
#include "app/qt/form2.h"
#include "app/qt/qt_form.h"
#include "app/qt/qt_pump.h"
#include "app/qt/window_gone.h"
#include "core/simulation.h"

namespace scatrix {

// Settings of the process that must be made before the application object exists; the program
// and its benchmarks call it first thing.
void PrepareProcess();

// The window wired to the core: Form2 with its pictures, the form and pump ports, the
// Simulation, and the buttons connected to the handlers.
class Shell {
 public:
  explicit Shell(Clock clock);
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The Load handler; throws DataFileError when the file cannot be used.
  void Load(const std::filesystem::path& materialFile);
  // Shows the window (centred on its first show). From then on the program also ends when the
  // window is destroyed without a close, in a run or not.
  void Show();

  Form2& Window() { return window_; }
  QtForm& Fields() { return form_; }
  QtPump& Pump() { return pump_; }
  Simulation& Sim() { return sim_; }

  // Puts every field and drawing on screen now.
  void Flush();
  // What the latest Start handler to return made of its press.
  StartOutcome LastStartOutcome() const { return lastStart_; }

 private:
  void OnStart();
  void OnClear();
  void OnExit();
  void OnClose();

  Form2 window_;
  QtForm form_;
  QtPump pump_;
  Simulation sim_;
  WindowGoneWatch gone_;
  StartOutcome lastStart_ = StartOutcome::Ran;
};

}  // namespace scatrix
