#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include "desktop/qt_pump.h"
#include "app/slow_pause.h"

namespace scatrix {
namespace {

constexpr std::int64_t kUs = 1000;

// A pump on a clock the test moves: every read is counted, every sleep moves the clock.
struct FakeTime {
  std::int64_t now = 0;
  long long reads = 0;
  QtPump pump{[this] { frameTimes.push_back(now); },
              [this] {
                ++reads;
                return now;
              },
              [this](std::int64_t ns) { now += ns; }};
  std::vector<std::int64_t> frameTimes;
};

// Calls the pump once a microsecond of run time and notes when a full pass was made.
std::vector<std::int64_t> PassTimes(FakeTime& t, int calls) {
  std::vector<std::int64_t> passes;
  for (int i = 0; i < calls; ++i) {
    const long long before = t.pump.Passes();
    t.pump.ProcessEvents();
    if (t.pump.Passes() != before) passes.push_back(t.now);
    t.now += kUs;
  }
  return passes;
}

TEST(QtPumpTest, GatedPassesComeEveryQuarterMillisecondAndWhenAFrameIsDue) {
  static_assert(QtPump::kPassNs == 250 * kUs && QtPump::kCallsPerClockRead == 8 &&
                QtPump::kFrameNs == 16000 * kUs);
  FakeTime t;
  const int calls = 16600;
  const std::vector<std::int64_t> passes = PassTimes(t, calls);
  // The clock is read at calls 1, 9, 17, ... (t = 0, 8, 16, ... us); a pass is made at the first
  // read at or after 250 us since the last pass, and at the read that finds the frame due.
  std::vector<std::int64_t> expected;
  for (std::int64_t us = 0; us <= 15872; us += 256) expected.push_back(us * kUs);
  expected.push_back(16000 * kUs);
  expected.push_back(16256 * kUs);
  expected.push_back(16512 * kUs);
  EXPECT_EQ(passes, expected);
  EXPECT_EQ(t.frameTimes, (std::vector<std::int64_t>{0, 16000 * kUs}));
  EXPECT_EQ(t.reads, (calls + 7) / 8) << "one clock read every eighth call";
  EXPECT_EQ(t.pump.Calls(), calls);
}

TEST(QtPumpTest, EventsWaitForTheNextPassAndAreTakenThere) {
  FakeTime t;
  t.pump.ProcessEvents();  // the first call makes a pass
  int delivered = 0;
  QObject receiver;
  QMetaObject::invokeMethod(
      &receiver, [&] { ++delivered; }, Qt::QueuedConnection);
  for (int i = 0; i < 100; ++i) {
    t.now += kUs;
    t.pump.ProcessEvents();
  }
  EXPECT_EQ(delivered, 0) << "no pass due within 100 us";
  t.now = QtPump::kPassNs;
  for (int i = 0; i < QtPump::kCallsPerClockRead; ++i) t.pump.ProcessEvents();
  EXPECT_EQ(delivered, 1) << "taken within one clock read of the pass falling due";
}

TEST(QtPumpTest, FullModePassesAtEveryCallAndTheHookSeesEveryCallInBothModes) {
  for (const QtPump::Mode mode : {QtPump::Mode::Gated, QtPump::Mode::Full}) {
    FakeTime t;
    t.pump.SetMode(mode);
    long long hooked = 0;
    t.pump.SetHook([&] { ++hooked; });
    PassTimes(t, 100);
    EXPECT_EQ(hooked, 100);
    EXPECT_EQ(t.pump.Passes(), mode == QtPump::Mode::Full ? 100 : 1);
  }
}

// The slow-mode delay as the core makes it: a pump and a pacing call per step.
void Pause(QtPump& pump, const std::function<void(int)>& atStep = {}) {
  for (int k = 1; k <= kSlowPauseSteps; ++k) {
    if (atStep) atStep(k);
    pump.ProcessEvents();
    pump.PaceSlowPause(k, kSlowPauseSteps);
  }
}

TEST(QtPumpTest, APauseKeepsItsLengthAndResumesWithItsOwnStepsAfterANestedRun) {
  constexpr std::int64_t kLength = kSlowPauseSteps * QtPump::kSlowStepNs;
  constexpr std::int64_t kSleepThreshold = 1000 * kUs;
  FakeTime t;
  // Each pump stands for 100 ns of work.
  t.pump.SetHook([&] { t.now += 100; });

  std::int64_t start = t.now;
  Pause(t.pump);
  EXPECT_GE(t.now - start, kLength);
  EXPECT_LT(t.now - start, kLength + kSleepThreshold);

  // A second pause is interrupted halfway by a Start whose run pauses too.
  QObject receiver;
  int interruptedAt = 0;
  std::int64_t innerStart = 0, innerEnd = 0;
  int step = 0;
  start = t.now;
  Pause(t.pump, [&](int k) {
    step = k;
    if (k != kSlowPauseSteps / 2) return;
    QMetaObject::invokeMethod(
        &receiver,
        [&] {
          interruptedAt = step;
          innerStart = t.now;
          Pause(t.pump);
          innerEnd = t.now;
        },
        Qt::QueuedConnection);
  });
  const std::int64_t outerEnd = t.now;
  ASSERT_GT(interruptedAt, 0) << "the nested run was taken inside the pause";
  EXPECT_GE(innerEnd - innerStart, kLength);
  EXPECT_LT(innerEnd - innerStart, kLength + kSleepThreshold);
  // The outer pause's remaining steps keep their pace after the nested run ...
  const std::int64_t remaining = (kSlowPauseSteps - interruptedAt) * QtPump::kSlowStepNs;
  EXPECT_GE(outerEnd - innerEnd, remaining - QtPump::kSlowStepNs);
  EXPECT_LT(outerEnd - innerEnd, remaining + QtPump::kSlowStepNs + kSleepThreshold);
  // ... so it lasts its own length besides the nested run's.
  EXPECT_GE(outerEnd - start - (innerEnd - innerStart), kLength);
  EXPECT_LT(outerEnd - start - (innerEnd - innerStart), kLength + 2 * kSleepThreshold);
}

}  // namespace
}  // namespace scatrix
