#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "core/ports.h"
#include "tools/batch/json.h"

namespace scatrix::batch {

// The trace file: one JSON object per drawing primitive, one per line, written through a large
// stdio buffer as the primitives come, so a run of any length needs no memory for its drawing.
class TraceFile {
 public:
  // Opens (truncates) the file; false when it cannot be written.
  bool Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    return true;
  }
  // Writes what is buffered and closes; false when any write failed.
  bool Close() {
    if (file_ == nullptr) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
  }
  ~TraceFile() {
    if (file_ != nullptr) std::fclose(file_);
  }

  // `line` is reused for every primitive, so writing allocates nothing once it has grown.
  std::string& StartLine(const char* surface, const char* op) {
    line_.clear();
    line_ += "{\"surface\":\"";
    line_ += surface;
    line_ += "\",\"op\":\"";
    line_ += op;
    line_ += "\",\"args\":[";
    return line_;
  }
  void EndLine() {
    line_ += "}\n";
    if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) failed_ = true;
  }

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string line_;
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
