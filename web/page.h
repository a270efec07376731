#pragma once

#include <string>

#include "core/messages.h"

namespace scatrix::web {

// The page's side of the shell (web/shell.js), called from the module only. The page never
// calls the module: it queues what the user does, and the pump takes the queue.

enum class EventKind { None = 0, Start = 1, Clear = 2, Exit = 3, Edit = 4, Check = 5 };

struct PageEvent {
  EventKind kind = EventKind::None;
  int slot = 0;      // Edit: the field's number; Check: the box's number
  std::string text;  // Edit: the field's text; Check: "1" or "0"
};

// The page's language: ?lang=, else the browser's.
Language AskedLanguage();
// The ?clock= setting of the address, empty when there is none.
std::string ClockSetting();

// The data file as the page got it: where the module finds it, and the address the user knows
// it by.
struct PageDataFile {
  std::string path;
  std::string address;
  // kReceived, or what the server answered when it did not send the file: an HTTP status, or
  // kNoAnswer.
  int answer = 0;
  static constexpr int kReceived = -1;
  static constexpr int kNoAnswer = 0;
};
PageDataFile DataFileOfPage();

// The next event of the queue (kind None when it is empty).
PageEvent TakeEvent();
// Suspends the module until the queue holds an event.
void WaitForEvent();
// Lets the browser run what is due (input, a frame) and comes back at once after.
void YieldToBrowser();
// Lets the browser run for about `ms` milliseconds.
void Sleep(double ms);
// Milliseconds of the page's monotonic clock.
double Now();

}  // namespace scatrix::web
