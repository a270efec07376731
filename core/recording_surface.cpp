/*
 * Turns each drawing call into one Primitive value and hands it to the subclass's Log before the
 * call returns, and renders such a value as text.
 */
#include "core/recording_surface.h"

#include <sstream>

namespace scatrix {

const char* OpName(Primitive::Op op) {
  switch (op) {
    case Primitive::Op::Line: return "Line";
    case Primitive::Op::Box: return "Box";
    case Primitive::Op::FilledBox: return "FilledBox";
    case Primitive::Op::SetLineWidth: return "SetLineWidth";
    case Primitive::Op::Text: return "Text";
    case Primitive::Op::Clear: return "Clear";
  }
  // The switch has no default label, so a compiler can warn of an enumerator without a case; this
  // return serves values outside the enumeration.
  return "?";
}

// Coordinates print with the stream's default six significant digits, so primitives that compare
// unequal can read the same: 1234567 becomes 1.23457e+06.
std::string Describe(const Primitive& p) {
  std::ostringstream out;
  out << OpName(p.op) << '(';
  switch (p.op) {
    case Primitive::Op::Line:
    case Primitive::Op::Box:
    case Primitive::Op::FilledBox:
      out << p.a << ',' << p.b << ',' << p.c << ',' << p.d << ';' << p.colour;
      break;
    case Primitive::Op::SetLineWidth: out << p.a; break;
    case Primitive::Op::Text: out << p.a << ',' << p.b << ",\"" << p.text << '"'; break;
    case Primitive::Op::Clear: break;
  }
  out << ')';
  return out.str();
}

void PrimitiveLogSurface::Line(float x1, float y1, float x2, float y2, int colour) {
  Log({Primitive::Op::Line, x1, y1, x2, y2, colour, {}});
}
void PrimitiveLogSurface::Box(float x1, float y1, float x2, float y2, int colour) {
  Log({Primitive::Op::Box, x1, y1, x2, y2, colour, {}});
}
void PrimitiveLogSurface::FilledBox(float x1, float y1, float x2, float y2, int colour) {
  Log({Primitive::Op::FilledBox, x1, y1, x2, y2, colour, {}});
}
void PrimitiveLogSurface::SetLineWidth(int pixels) {
  Log({Primitive::Op::SetLineWidth, static_cast<float>(pixels), 0, 0, 0, -1, {}});
}
void PrimitiveLogSurface::Text(float x, float y, std::string_view text) {
  // The primitive owns a copy of the characters, so a Log that keeps it does not depend on the
  // buffer behind the caller's view.
  Log({Primitive::Op::Text, x, y, 0, 0, -1, std::string(text)});
}
void PrimitiveLogSurface::Clear() { Log({Primitive::Op::Clear, 0, 0, 0, 0, -1, {}}); }

}  // namespace scatrix
