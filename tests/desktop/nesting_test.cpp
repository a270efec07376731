#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "app/handlers.h"
#include "desktop/shell.h"
#include "app/run_simulation.h"

namespace scatrix {
namespace {

// Start pressed thousands of times during runs, as a user holding the space bar on the focused
// button or clicking fast would: the presses come through the event queue, each taken at a pass
// of the innermost run's pump, so Starts nest to the bound and every press beyond it is not
// taken.
constexpr int kPresses = 5000;

std::string FixedClock() { return "12:34:56"; }

// Alternately a click and a press of the space bar on the button, posted to the event queue.
void PostPress(QPushButton* button, int press) {
  if (press % 2 == 0) {
    const QPointF inside(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(inside);
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonPress, inside, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonRelease, inside, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  } else {
    QCoreApplication::postEvent(
        button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::postEvent(
        button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
  }
}

// What became of kPresses presses of Start posted from inside the runs of one Start clicked
// in the window, and what held for each of them.
struct Presses {
  int photonsPerRun = 0;
  int posted = 0;
  int deepest = 0;
  int ran = 0, notTaken = 0, other = 0;
  // Presses not taken with fewer than kMaxNestedRuns runs open, or taken with that many open.
  int wrongAtBound = 0;
  // Outermost runs whose count of bound messages is not one when a press inside was not
  // taken, or not zero when none was.
  int wrongMessages = 0;
  int outermostRuns = 0;
  // The lowest stack address seen at each depth of runs, and the frame of the first click.
  std::vector<std::uintptr_t> stackAt =
      std::vector<std::uintptr_t>(kMaxNestedRuns + 2, UINTPTR_MAX);
  std::uintptr_t outside = 0;
};

// Posts the presses from the pump's hook: at every pump call, or only when the press posted
// before has been taken (`oneAtATime`), so every press is taken by the next pass. When the
// first Start returns, the presses still queued are taken at depth 0 until all are answered.
Presses PressDuringRuns(Shell& shell, int photonsPerRun, bool oneAtATime) {
  shell.Load(FindMaterialFile(SCATRIX_BIN_DIR));
  shell.Show();
  QLineEdit* photons = shell.Window().Text(6);
  photons->selectAll();
  QTest::keyClicks(photons, QString::number(photonsPerRun));
  QPushButton* start = shell.Window().Command(1);
  const std::string boundMessage =
      MessageText(Message{MessageCode::NestingLimit, {kMaxNestedRuns}}, Language::Japanese);
  const auto& reports = shell.Fields().Reports();

  Presses p;
  p.photonsPerRun = photonsPerRun;
  bool pending = false;
  shell.Pump().SetHook([&] {
    const int depth = shell.Sim().runDepth;
    p.deepest = std::max(p.deepest, depth);
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (depth < static_cast<int>(p.stackAt.size()))
      p.stackAt[depth] = std::min(p.stackAt[depth], here);
    if (p.posted >= kPresses || (oneAtATime && pending)) return;
    pending = true;
    PostPress(start, p.posted++);
  });
  QObject::connect(start, &QPushButton::released, [&] { pending = false; });
  // Connected after the shell's own handler, so it sees what became of each press; the runs
  // still open then are those around the press.
  int notTakenBefore = 0;
  std::size_t reportsBefore = 0;
  QObject::connect(start, &QPushButton::clicked, [&] {
    const int open = shell.Sim().runDepth;
    switch (shell.LastStartOutcome()) {
      case StartOutcome::Ran: ++p.ran; break;
      case StartOutcome::NotTaken: ++p.notTaken; break;
      default: ++p.other; break;
    }
    if ((shell.LastStartOutcome() == StartOutcome::NotTaken) != (open >= kMaxNestedRuns))
      ++p.wrongAtBound;
    if (open > 0) return;
    ++p.outermostRuns;
    const auto told = std::count(reports.begin() + static_cast<std::ptrdiff_t>(reportsBefore),
                                 reports.end(), boundMessage);
    if (told != (p.notTaken > notTakenBefore ? 1 : 0)) ++p.wrongMessages;
    notTakenBefore = p.notTaken;
    reportsBefore = reports.size();
  });
  p.outside = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  start->click();  // the first outermost run; every other press comes from the queue
  for (int pass = 0; pass <= kPresses && p.ran + p.notTaken + p.other < p.posted + 1; ++pass) {
    QCoreApplication::processEvents();
  }
  shell.Pump().SetHook({});
  return p;
}

// The facts that hold whatever the pump's passes and the presses have to do with each other.
void ExpectEveryPressAnswered(Shell& shell, const Presses& p) {
  EXPECT_EQ(p.posted, kPresses);
  EXPECT_EQ(p.ran + p.notTaken, kPresses + 1) << "every press went to Start";
  EXPECT_EQ(p.other, 0);
  EXPECT_LE(p.deepest, kMaxNestedRuns);
  EXPECT_EQ(p.wrongAtBound, 0) << "a press is not taken exactly when the bound's runs are open";
  EXPECT_EQ(p.wrongMessages, 0) << "told once in each outermost run that met the bound";
  EXPECT_EQ(shell.Sim().runDepth, 0);
  EXPECT_EQ(shell.Sim().state.TotalPhotons, static_cast<std::int64_t>(p.photonsPerRun) * p.ran);
  std::printf("nesting: %d runs deep, %d presses ran, %d not taken, %d outermost runs\n", p.deepest,
              p.ran, p.notTaken, p.outermostRuns);
}

// The gated pump on a clock that finds a pass due at every reading, and each press posted once
// the one before it was taken: every pass takes one press, so the runs nest one level a pass up
// to the bound, whatever the machine's speed or load. The stack each nesting level uses is
// measured on the way.
TEST(NestingTest, StartsPressedDuringRunsNestToTheBoundAndNoFurther) {
  std::int64_t now = 0;
  Shell shell{FixedClock, Language::Japanese, [&] { return now += QtPump::kPassNs; },
              [&](std::int64_t ns) { now += ns; }};
  const Presses p = PressDuringRuns(shell, 100, true);
  ExpectEveryPressAnswered(shell, p);
  EXPECT_EQ(p.deepest, kMaxNestedRuns);
  EXPECT_GE(p.ran, kMaxNestedRuns);
  EXPECT_GT(p.notTaken, kPresses / 2);

  // The stack of one nesting level, and how far the bound stays from the thread's stack limit.
  ASSERT_NE(p.stackAt[1], UINTPTR_MAX);
  ASSERT_NE(p.stackAt[kMaxNestedRuns], UINTPTR_MAX);
  const double perLevel =
      static_cast<double>(p.stackAt[1] - p.stackAt[kMaxNestedRuns]) / (kMaxNestedRuns - 1);
  const double atBound = static_cast<double>(p.outside - p.stackAt[kMaxNestedRuns]);
  rlimit limit{};
  getrlimit(RLIMIT_STACK, &limit);
  const double stackLimit = limit.rlim_cur == RLIM_INFINITY ? 0
                                                            : static_cast<double>(limit.rlim_cur);
  std::printf(
      "nesting: %.0f bytes of stack a nesting level, %.0f kB at %d levels, stack limit %.0f kB"
      " (room for about %.0f levels)\n",
      perLevel, atBound / 1024, kMaxNestedRuns, stackLimit / 1024, stackLimit / perLevel);
  RecordProperty("stack_bytes_per_level", static_cast<int>(perLevel));
  if (stackLimit > 0) {
    EXPECT_LT(atBound, stackLimit / 2) << "the bound leaves half the stack free";
  }
}

// The pump as in the program, on the steady clock, a press posted at every pump call: how deep
// the runs nest depends on how many calls fall between passes, which the machine's load
// decides; every press is still answered, never deeper than the bound, and told once. Short
// runs, since on a loaded machine most presses run.
TEST(NestingTest, StartsPressedAtEveryPumpOnTheSteadyClockStayWithinTheBound) {
  Shell shell{FixedClock};
  const Presses p = PressDuringRuns(shell, 20, false);
  ExpectEveryPressAnswered(shell, p);
}

}  // namespace
}  // namespace scatrix
