#pragma once

#include <deque>
#include <functional>
#include <utility>

#include <QMetaObject>

#include "desktop/shell.h"

namespace scatrix::testing {

// What a test does during the runs of a real window, each step due when a condition on the
// simulation holds (so many photons sent in, a run so deep) rather than at a time. The pump's
// hook looks at every pump call; a step found due is posted to the event queue and taken at a
// pass of the pump, as a user's click is, however long the pass is in coming. The steps are
// taken one at a time, in order.
class RunCues {
 public:
  explicit RunCues(Shell& shell) : shell_(shell) {
    shell_.Pump().SetHook([this] { Look(); });
  }
  ~RunCues() { shell_.Pump().SetHook({}); }
  RunCues(const RunCues&) = delete;
  RunCues& operator=(const RunCues&) = delete;

  // `action` once `due` holds and every step before it was taken.
  void When(std::function<bool()> due, std::function<void()> action) {
    steps_.push_back({std::move(due), std::move(action)});
  }
  bool Done() const { return steps_.empty(); }

 private:
  struct Step {
    std::function<bool()> due;
    std::function<void()> action;
  };

  void Look() {
    if (posted_ || steps_.empty() || !steps_.front().due()) return;
    posted_ = true;
    QMetaObject::invokeMethod(
        &shell_.Window(),
        [this] {
          // Taken off first: the action may run a nested run, whose pumps look for the next step.
          const std::function<void()> action = std::move(steps_.front().action);
          steps_.pop_front();
          posted_ = false;
          action();
        },
        Qt::QueuedConnection);
  }

  Shell& shell_;
  std::deque<Step> steps_;
  bool posted_ = false;
};

}  // namespace scatrix::testing
