#pragma once

#include <signal.h>

#include <atomic>
#include <csignal>

#include "batch/output_file.h"

namespace scatrix::batch {

// SIGINT and SIGTERM ask the runs to end after their photon in flight; a second one ends the
// process at once, as the signal would, with the temporary files removed. A signal that was
// ignored when the program started (a background job of a script) stays ignored.
class Interruption {
 public:
  static void Catch() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM}) {
      struct sigaction before {};
      if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
        ::sigaction(signal, &action, nullptr);
      }
    }
  }

  // The first of those signals caught, or 0.
  static int Signal() { return signal_; }

  // While it lives, a signal caught also sets `stop` (one caught before has set it already).
  class Stopping {
   public:
    explicit Stopping(std::atomic<bool>& stop) {
      stop_.store(&stop);
      if (signal_ != 0) stop.store(true);
    }
    ~Stopping() { stop_.store(nullptr); }
    Stopping(const Stopping&) = delete;
    Stopping& operator=(const Stopping&) = delete;
  };

 private:
  static void OnSignal(int signal) {
    if (signal_ != 0) PendingFiles::RemoveAndRaise(signal);
    signal_ = signal;
    if (std::atomic<bool>* stop = stop_.load()) stop->store(true);
  }

  static inline volatile std::sig_atomic_t signal_ = 0;
  static inline std::atomic<std::atomic<bool>*> stop_{nullptr};
  static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free);
};

}  // namespace scatrix::batch
