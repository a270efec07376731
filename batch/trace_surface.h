#pragma once

#include <cerrno>
#include <initializer_list>
#include <string>

#include "core/ports.h"
#include "core/recording_surface.h"
#include "app/json_text.h"
#include "batch/output_file.h"

namespace scatrix::batch {

// The trace file: one JSON object per drawing primitive, one per line, gathered in a buffer of
// about a megabyte and written as it fills, so a run of any length needs no memory for its
// drawing.
class TraceFile {
 public:
  static constexpr std::size_t kBuffer = std::size_t{1} << 20;

  // Writes to the open file `fd`, which stays the caller's to close.
  void Open(int fd) {
    fd_ = fd;
    buffer_.reserve(kBuffer + 4096);
  }
  // Writes what is buffered; false when any write failed.
  bool Close() {
    Flush();
    fd_ = -1;
    return error_ == 0;
  }
  // The errno of the write that failed, 0 when none did.
  int Error() const { return error_; }

  // Each primitive is appended to the buffer in place, so writing allocates nothing once the
  // buffer has grown.
  std::string& StartLine(const char* surface, const char* op) {
    buffer_ += "{\"surface\":\"";
    buffer_ += surface;
    buffer_ += "\",\"op\":\"";
    buffer_ += op;
    buffer_ += "\",\"args\":[";
    return buffer_;
  }
  void EndLine() {
    buffer_ += "}\n";
    if (buffer_.size() >= kBuffer) Flush();
  }

 private:
  void Flush() {
    if (fd_ >= 0 && error_ == 0 && !WriteAll(fd_, buffer_)) error_ = errno != 0 ? errno : EIO;
    buffer_.clear();
  }

  int fd_ = -1;
  int error_ = 0;
  std::string buffer_;
};

// A surface that writes each primitive to the trace and hands it on to `next` (the picture's
// surface), either of which may be absent.
class TraceSurface : public PrimitiveLogSurface {
 public:
  TraceSurface(const char* name, TraceFile* trace, DrawingSurface* next)
      : name_(name), trace_(trace), next_(next) {}

 protected:
  void Log(const Primitive& p) override {
    if (trace_) Write(p);
    if (next_) Forward(p);
  }

 private:
  void Write(const Primitive& p) {
    std::string& line = trace_->StartLine(name_, OpName(p.op));
    switch (p.op) {
      case Primitive::Op::Line:
      case Primitive::Op::Box:
      case Primitive::Op::FilledBox:
        AppendCoordinates(line, {p.a, p.b, p.c, p.d});
        line += "],\"colour\":";
        AppendInteger(line, p.colour);
        break;
      case Primitive::Op::SetLineWidth:
        AppendInteger(line, static_cast<int>(p.a));
        line += ']';
        break;
      case Primitive::Op::Text:
        AppendCoordinates(line, {p.a, p.b});
        line += "],\"text\":";
        AppendJsonString(line, p.text);
        break;
      case Primitive::Op::Clear: line += ']'; break;
    }
    trace_->EndLine();
  }

  // The coordinates, comma-separated.
  static void AppendCoordinates(std::string& line, std::initializer_list<float> values) {
    const char* separator = "";
    for (const float value : values) {
      line += separator;
      AppendFloat(line, value);
      separator = ",";
    }
  }

  void Forward(const Primitive& p) {
    switch (p.op) {
      case Primitive::Op::Line: next_->Line(p.a, p.b, p.c, p.d, p.colour); break;
      case Primitive::Op::Box: next_->Box(p.a, p.b, p.c, p.d, p.colour); break;
      case Primitive::Op::FilledBox: next_->FilledBox(p.a, p.b, p.c, p.d, p.colour); break;
      case Primitive::Op::SetLineWidth: next_->SetLineWidth(static_cast<int>(p.a)); break;
      case Primitive::Op::Text: next_->Text(p.a, p.b, p.text); break;
      case Primitive::Op::Clear: next_->Clear(); break;
    }
  }

  const char* name_;
  TraceFile* trace_;
  DrawingSurface* next_;
};

}  // namespace scatrix::batch
