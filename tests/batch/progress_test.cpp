/*
 * Checks the text of a progress display and when it is due. Update takes the count done, the
 * seconds elapsed and the terminal's width (0 leaves the line whole), and returns what to write,
 * or "" when it is too early. The line object remembers when it was last shown or skipped and how
 * long its text was, so the order of calls matters.
 */
#include "batch/progress.h"

#include <gtest/gtest.h>

#include <string>

namespace scatrix::batch {
namespace {

TEST(ProgressLine, CountsInGroupsOfThreeAndTimesLeftInHoursOrDays) {
  const struct {
    double count;
    const char* shown;
  } counts[] = {{0, "0"},
                {999, "999"},
                {1000, "1,000"},
                {1234567, "1,234,567"},
                {999999999999999, "999,999,999,999,999"},
                {1e15, "1.00e+15"},
                {1e300, "1.00e+300"}};
  // Grouping ends below 1e15, where the exponent form takes over.
  for (const auto& row : counts) EXPECT_EQ(GroupedCount(row.count), row.shown) << row.count;
  const struct {
    double seconds;
    const char* shown;
  } times[] = {{0, "0:00:00"},
               {0.2, "0:00:01"},
               {3661, "1:01:01"},
               {86399, "23:59:59"},
               {90061, "1 d 01:01:01"},
               {3.1e9, "35879 d 15:06:40"},
               {3.2e9, "more than 100 years"}};
  // Part seconds round up, so 0.2 shows as one second. 3.1e9 seconds are 35879 whole days and
  // 54400 seconds, which is 15:06:40.
  for (const auto& row : times) EXPECT_EQ(TimeLeft(row.seconds), row.shown) << row.seconds;
}

TEST(ProgressLine, ShownFirstAfterAQuarterOfASecondThenAtMostFourTimesASecond) {
  ProgressLine line(1000);
  EXPECT_EQ(line.Erase(), "") << "nothing to blank before a line was shown";
  EXPECT_EQ(line.Update(100, 0.2, 0), "");
  // 100 photons in 0.25 s make 400 a second; the other 900 need 2.25 s, rounded up to 3.
  const std::string first = "100 of 1,000 photons (10.0 %), 400 a second, 0:00:03 left";
  EXPECT_EQ(line.Update(100, 0.25, 0), "\r" + first);
  EXPECT_EQ(line.Update(150, 0.45, 0), "");
  const std::string second = "200 of 1,000 photons (20.0 %), 400 a second, 0:00:02 left";
  EXPECT_EQ(line.Update(200, 0.5, 0), "\r" + second);
  // A shorter line covers what is left of the longer one before it with blanks.
  ProgressLine shrinking(1000);
  const std::string unknown = "0 of 1,000 photons (0.0 %), 0 a second, time left unknown";
  EXPECT_EQ(shrinking.Update(0, 0.25, 0), "\r" + unknown);
  const std::string known = "1 of 1,000 photons (0.1 %), 2 a second, 0:08:20 left";
  // "time left unknown" is 5 characters longer than "0:08:20 left", so 5 blanks follow.
  EXPECT_EQ(shrinking.Update(1, 0.5, 0),
            "\r" + known + std::string(unknown.size() - known.size(), ' '));
  EXPECT_EQ(shrinking.Erase(), "\r" + std::string(known.size(), ' ') + "\r");
}

TEST(ProgressLine, CutToTheTerminalsWidthAndSkippedWhenNotShown) {
  ProgressLine line(1000);
  // The text kept is 20 characters long, one less than the width.
  EXPECT_EQ(line.Update(100, 0.25, 21), "\r100 of 1,000 photons");
  EXPECT_TRUE(line.Due(0.5));
  // Skipping restarts the quarter second just as showing does: 0.7 is too early, 0.75 is not.
  line.Skip(0.5);
  EXPECT_FALSE(line.Due(0.7));
  EXPECT_EQ(line.Update(300, 0.75, 0),
            "\r300 of 1,000 photons (30.0 %), 400 a second, 0:00:02 left");
}

}  // namespace
}  // namespace scatrix::batch
