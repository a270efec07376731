#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "core/ports.h"
#include "tools/batch/json.h"
#include "tools/batch/output_file.h"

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
class TraceSurface : public DrawingSurface {
 public:
  TraceSurface(const char* name, TraceFile* trace, DrawingSurface* next)
      : name_(name), trace_(trace), next_(next) {}

  void Line(float x1, float y1, float x2, float y2, int colour) override {
    Rectangle("Line", x1, y1, x2, y2, colour);
    if (next_) next_->Line(x1, y1, x2, y2, colour);
  }
  void Box(float x1, float y1, float x2, float y2, int colour) override {
    Rectangle("Box", x1, y1, x2, y2, colour);
    if (next_) next_->Box(x1, y1, x2, y2, colour);
  }
  void FilledBox(float x1, float y1, float x2, float y2, int colour) override {
    Rectangle("FilledBox", x1, y1, x2, y2, colour);
    if (next_) next_->FilledBox(x1, y1, x2, y2, colour);
  }
  void SetLineWidth(int pixels) override {
    if (trace_) {
      std::string& line = trace_->StartLine(name_, "SetLineWidth");
      AppendInteger(line, pixels);
      line += ']';
      trace_->EndLine();
    }
    if (next_) next_->SetLineWidth(pixels);
  }
  void Text(float x, float y, std::string_view text) override {
    if (trace_) {
      std::string& line = trace_->StartLine(name_, "Text");
      AppendFloat(line, x);
      line += ',';
      AppendFloat(line, y);
      line += "],\"text\":";
      AppendJsonString(line, text);
      trace_->EndLine();
    }
    if (next_) next_->Text(x, y, text);
  }
  void Clear() override {
    if (trace_) {
      std::string& line = trace_->StartLine(name_, "Clear");
      line += ']';
      trace_->EndLine();
    }
    if (next_) next_->Clear();
  }

 private:
  void Rectangle(const char* op, float x1, float y1, float x2, float y2, int colour) {
    if (!trace_) return;
    std::string& line = trace_->StartLine(name_, op);
    AppendFloat(line, x1);
    line += ',';
    AppendFloat(line, y1);
    line += ',';
    AppendFloat(line, x2);
    line += ',';
    AppendFloat(line, y2);
    line += "],\"colour\":";
    AppendInteger(line, colour);
    trace_->EndLine();
  }

  const char* name_;
  TraceFile* trace_;
  DrawingSurface* next_;
};

}  // namespace scatrix::batch
