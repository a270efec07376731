#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace scatrix::batch {

// A count as the progress line shows it: digits in groups of three ("1,234,567"); a count too
// large for that in powers of ten ("1.00e+30").
inline std::string GroupedCount(double count) {
  char text[64];
  if (!(count < 1e15)) {
    std::snprintf(text, sizeof text, "%.2e", count);
    return text;
  }
  std::snprintf(text, sizeof text, "%.0f", std::floor(count));
  const std::string digits = text;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// A time left: "0:04:05", "3 d 10:51:12", or beyond a hundred years "more than 100 years".
inline std::string TimeLeft(double seconds) {
  constexpr double kHundredYears = 100 * 365.25 * 86400;
  if (!(seconds < kHundredYears)) return "more than 100 years";
  const auto whole = static_cast<long long>(std::ceil(seconds));
  char text[64];
  const long long days = whole / 86400;
  const int hours = static_cast<int>(whole / 3600 % 24),
            minutes = static_cast<int>(whole / 60 % 60), secs = static_cast<int>(whole % 60);
  if (days > 0) {
    std::snprintf(text, sizeof text, "%lld d %02d:%02d:%02d", days, hours, minutes, secs);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d:%02d", hours, minutes, secs);
  }
  return text;
}

// The line that shows a run's progress on a terminal: photons done of the total, the rate and
// the time left. It is shown first once the run has taken kInterval, then at most once every
// kInterval, each time over the one before.
class ProgressLine {
 public:
  static constexpr double kInterval = 0.25;  // seconds

  explicit ProgressLine(double totalPhotons) : total_(totalPhotons) {}

  // Whether a line is due `seconds` after the run began.
  bool Due(double seconds) const { return seconds >= shownAt_ + kInterval; }

  // Lets a line that is due go unshown; the next is due kInterval later.
  void Skip(double seconds) { shownAt_ = seconds; }

  // The text to write when `done` photons are done `seconds` after the run began, or an empty
  // text when no line is due. The line is cut to fit a terminal of `columns` (0: unknown), so
  // that it never wraps.
  std::string Update(double done, double seconds, std::size_t columns) {
    if (!Due(seconds)) return {};
    shownAt_ = seconds;
    const double rate = done / seconds;
    std::string line = GroupedCount(done) + " of " + GroupedCount(total_) + " photons";
    char share[32];
    std::snprintf(share, sizeof share, " (%.1f %%)", total_ > 0 ? 100 * done / total_ : 100.0);
    line += share;
    line += ", " + GroupedCount(rate) + " a second, ";
    line += rate > 0 ? TimeLeft((total_ - done) / rate) + " left" : "time left unknown";
    if (columns > 1 && line.size() > columns - 1) line.resize(columns - 1);
    // Blanks cover what is left of a longer line before.
    std::string text = "\r" + line;
    if (line.size() < width_) text.append(width_ - line.size(), ' ');
    width_ = line.size();
    return text;
  }

  // The text that blanks the line shown, if any, and leaves the cursor at its start.
  std::string Erase() const {
    if (width_ == 0) return {};
    return "\r" + std::string(width_, ' ') + "\r";
  }

 private:
  double total_;
  double shownAt_ = 0;
  std::size_t width_ = 0;
};

}  // namespace scatrix::batch
