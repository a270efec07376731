#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "app/handlers.h"
#include "app/qt/shell.h"
#include "app/run_simulation.h"

namespace scatrix {
namespace {

// Start pressed thousands of times during a run, as a user holding the space bar on the focused
// button or clicking fast would: the presses come through the event queue, each taken at a pass
// of the innermost run's pump, so Starts nest to the bound and every press beyond it is not
// taken. Nothing may crash; the stack each nesting level uses is measured on the way.
TEST(NestingTest, ThousandsOfStartsPressedDuringRunsNestToTheBoundAndNoFurther) {
  constexpr int kPresses = 5000;
  Shell shell{[] { return std::string("12:34:56"); }};
  shell.Load(FindMaterialFile(SCATRIX_BIN_DIR));
  shell.Show();
  // Long enough for every level to reach passes of its own pump, short enough for 200 levels.
  QLineEdit* photons = shell.Window().Text(6);
  photons->selectAll();
  QTest::keyClicks(photons, QStringLiteral("300"));
  QPushButton* start = shell.Window().Command(1);

  int posted = 0;
  int deepest = 0;
  // The lowest stack address seen at each depth of runs.
  std::vector<std::uintptr_t> stackAt(kMaxNestedRuns + 2, UINTPTR_MAX);
  shell.Pump().SetHook([&] {
    const int depth = shell.Sim().runDepth;
    deepest = std::max(deepest, depth);
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (depth < static_cast<int>(stackAt.size())) stackAt[depth] = std::min(stackAt[depth], here);
    if (posted >= kPresses) return;
    // Alternately a click and a press of the space bar on the button.
    if (posted % 2 == 0) {
      const QPointF inside(start->width() / 2.0, start->height() / 2.0);
      const QPointF global = start->mapToGlobal(inside);
      QCoreApplication::postEvent(start, new QMouseEvent(QEvent::MouseButtonPress, inside, global,
                                                         Qt::LeftButton, Qt::LeftButton,
                                                         Qt::NoModifier));
      QCoreApplication::postEvent(start, new QMouseEvent(QEvent::MouseButtonRelease, inside, global,
                                                         Qt::LeftButton, Qt::NoButton,
                                                         Qt::NoModifier));
    } else {
      QCoreApplication::postEvent(start, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
      QCoreApplication::postEvent(start, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
    }
    ++posted;
  });
  int ran = 0, notTaken = 0, other = 0;
  // Connected after the shell's own handler, so it sees what became of each press.
  QObject::connect(start, &QPushButton::clicked, [&] {
    switch (shell.LastStartOutcome()) {
      case StartOutcome::Ran: ++ran; break;
      case StartOutcome::NotTaken: ++notTaken; break;
      default: ++other; break;
    }
  });
  const std::uintptr_t outside = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  start->click();  // the outermost run; every other press comes from the queue
  QCoreApplication::processEvents();
  shell.Pump().SetHook({});

  EXPECT_EQ(posted, kPresses);
  EXPECT_EQ(deepest, kMaxNestedRuns);
  EXPECT_EQ(ran + notTaken, kPresses + 1) << "every press went to Start";
  EXPECT_EQ(other, 0);
  EXPECT_GE(ran, kMaxNestedRuns);
  EXPECT_GT(notTaken, kPresses / 2);
  EXPECT_EQ(shell.Sim().runDepth, 0);
  const auto& reports = shell.Fields().Reports();
  EXPECT_EQ(std::count(reports.begin(), reports.end(),
                       MessageText(Message{MessageCode::NestingLimit, {kMaxNestedRuns}},
                                   Language::Japanese)),
            1)
      << "told once in the outermost run";
  EXPECT_EQ(shell.Sim().state.TotalPhotons, 300LL * ran);

  // The stack of one nesting level, and how far the bound stays from the thread's stack limit.
  ASSERT_NE(stackAt[1], UINTPTR_MAX);
  ASSERT_NE(stackAt[kMaxNestedRuns], UINTPTR_MAX);
  const double perLevel =
      static_cast<double>(stackAt[1] - stackAt[kMaxNestedRuns]) / (kMaxNestedRuns - 1);
  const double atBound = static_cast<double>(outside - stackAt[kMaxNestedRuns]);
  rlimit limit{};
  getrlimit(RLIMIT_STACK, &limit);
  const double stackLimit = limit.rlim_cur == RLIM_INFINITY ? 0 : static_cast<double>(limit.rlim_cur);
  std::printf("nesting: %.0f bytes of stack a nesting level, %.0f kB at %d levels, stack limit %.0f kB"
              " (room for about %.0f levels)\n",
              perLevel, atBound / 1024, kMaxNestedRuns, stackLimit / 1024, stackLimit / perLevel);
  RecordProperty("stack_bytes_per_level", static_cast<int>(perLevel));
  if (stackLimit > 0) {
    EXPECT_LT(atBound, stackLimit / 2) << "the bound leaves half the stack free";
  }
}

}  // namespace
}  // namespace scatrix
