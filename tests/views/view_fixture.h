#pragma once

#include <string>
#include <vector>

#include "core/memory_form.h"
#include "core/recording_surface.h"
#include "core/simulation.h"

namespace scatrix {

// A fresh simulation whose plan and side views record every primitive and whose pump counts.
struct ViewFixture {
  RecordingSurface plan;
  RecordingSurface side;
  RecordingSurface chart;
  ScriptedPump pump;
  MemoryForm form;
  Simulation sim{Ports{plan, side, chart, pump, form}, [] { return std::string("10:20:30"); }};
};

inline Primitive LineP(float x1, float y1, float x2, float y2, int colour) {
  return {Primitive::Op::Line, x1, y1, x2, y2, colour, {}};
}
inline Primitive BoxP(float x1, float y1, float x2, float y2, int colour) {
  return {Primitive::Op::Box, x1, y1, x2, y2, colour, {}};
}
inline Primitive FilledBoxP(float x1, float y1, float x2, float y2, int colour) {
  return {Primitive::Op::FilledBox, x1, y1, x2, y2, colour, {}};
}
inline Primitive WidthP(int pixels) {
  return {Primitive::Op::SetLineWidth, static_cast<float>(pixels), 0, 0, 0, -1, {}};
}
inline Primitive TextP(float x, float y, const char* text) {
  return {Primitive::Op::Text, x, y, 0, 0, -1, text};
}

inline std::string DescribeAll(const std::vector<Primitive>& primitives) {
  std::string out;
  for (const Primitive& p : primitives) out += Describe(p) + "\n";
  return out;
}

}  // namespace scatrix
