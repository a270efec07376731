#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/fields.h"
#include "core/messages.h"

namespace scatrix {

// A counter as the fields show it: a plain decimal integer.
std::string CountText(std::int64_t value);

// A drawing surface with a user coordinate system and a persistent image.
// Colours are indices 0..15 of the standard 16-colour palette.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;
  virtual void Line(float x1, float y1, float x2, float y2, int colour) = 0;
  virtual void Box(float x1, float y1, float x2, float y2, int colour) = 0;
  virtual void FilledBox(float x1, float y1, float x2, float y2, int colour) = 0;
  virtual void SetLineWidth(int pixels) = 0;
  // Top-left corner of the text at (x, y), surface font and text colour, transparent background.
  virtual void Text(float x, float y, std::string_view text) = 0;
  virtual void Clear() = 0;
};

// One call lets the window take the events that are pending and returns. A window may make its
// full pass of events only when one is due (time-gated), so that a call with nothing due is cheap.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void ProcessEvents() = 0;
  // Called after step `step` (1..totalSteps) of a slow-mode pause, so a window can pace it.
  virtual void PaceSlowPause(int /*step*/, int /*totalSteps*/) {}
};

// The window's fields Text1..Text12 and check boxes Check1 (slow mode), Check2 (phantom fill).
class Form {
 public:
  virtual ~Form() = default;
  virtual std::string GetText(Field field) const = 0;
  virtual void SetText(Field field, std::string_view text) = 0;
  // A counter shown as a plain decimal integer; a form may format it only when it is shown.
  virtual void SetCount(Field field, std::int64_t value);
  virtual bool IsChecked(Check box) const = 0;
  virtual void SetChecked(Check box, bool checked) = 0;
  // Tells the user why something was refused or cut short. A form shown during a run must
  // not hold the run up for it.
  virtual void Report(const Message& message) = 0;
  virtual void Hide() {}
};

}  // namespace scatrix
