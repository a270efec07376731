#pragma once

#include <string>

namespace scatrix::web::page {

// What the user did on the page: the page queues these, the module's pump takes them. The kinds
// are numbered for both sides here: make_event_kinds.py writes them into the page's
// event_kinds.js, so every kind needs its number written out.
enum class EventKind {
  None = 0,
  Start = 1,
  Clear = 2,
  Exit = 3,
  Edit = 4,
  Check = 5,
  SavePictures = 6,
  SaveResults = 7
};

struct Event {
  EventKind kind = EventKind::None;
  int slot = 0;      // Edit: the field's number; Check: the box's number
  std::string text;  // Edit: the field's text; Check: "1" or "0"
};

}  // namespace scatrix::web::page
