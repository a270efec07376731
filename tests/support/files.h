#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace scatrix::testing {

// The delivered data file, data/material.dat of the source tree.
std::filesystem::path MaterialFile();

// The whole of a file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);
// Makes `file` hold exactly `text`.
void WriteFile(const std::filesystem::path& file, std::string_view text);

// A fresh private folder under the system's temporary folder, its name starting with `prefix`;
// removed with all it holds, however deep, when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view prefix = "scatrix");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace scatrix::testing
