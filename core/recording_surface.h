#pragma once

#include <string>
#include <vector>

#include "core/ports.h"

namespace scatrix {

// One drawing primitive as it was passed to a surface.
struct Primitive {
  enum class Op { Line, Box, FilledBox, SetLineWidth, Text, Clear };
  Op op;
  float a = 0, b = 0, c = 0, d = 0;  // coordinates (SetLineWidth: a = width)
  int colour = -1;                   // palette index, -1 when the primitive has none
  std::string text;

  friend bool operator==(const Primitive&, const Primitive&) = default;
};

const char* OpName(Primitive::Op op);
// A readable form for test failures, e.g. "Line(0,-8000,1250,0;12)".
std::string Describe(const Primitive& p);

// A surface that hands every primitive, as it arrives, to Log: the base of the recording
// surface, the batch trace, the regression digest and the benchmark's counting surface.
class PrimitiveLogSurface : public DrawingSurface {
 public:
  void Line(float x1, float y1, float x2, float y2, int colour) final;
  void Box(float x1, float y1, float x2, float y2, int colour) final;
  void FilledBox(float x1, float y1, float x2, float y2, int colour) final;
  void SetLineWidth(int pixels) final;
  void Text(float x, float y, std::string_view text) final;
  void Clear() final;

 protected:
  virtual void Log(const Primitive& primitive) = 0;
};

// Keeps every primitive; the test double for drawing.
class RecordingSurface : public PrimitiveLogSurface {
 public:
  std::vector<Primitive> primitives;

 protected:
  void Log(const Primitive& primitive) override { primitives.push_back(primitive); }
};

class NullSurface : public DrawingSurface {
 public:
  void Line(float, float, float, float, int) override {}
  void Box(float, float, float, float, int) override {}
  void FilledBox(float, float, float, float, int) override {}
  void SetLineWidth(int) override {}
  void Text(float, float, std::string_view) override {}
  void Clear() override {}
};

}  // namespace scatrix
