#include "app/slow_pause.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/memory_window.h"

namespace scatrix {
namespace {

// Notes every pump and every pacing call, in the order they come.
class PacingPump : public EventPump {
 public:
  void ProcessEvents() override { calls.emplace_back(0, 0); }
  void PaceSlowPause(int step, int totalSteps) override { calls.emplace_back(step, totalSteps); }
  // (0, 0) for a pump, (step, total) for a pacing call.
  std::vector<std::pair<int, int>> calls;
};

TEST(SlowPause, PumpsAtEveryStepAndThenTellsThePumpHowFarThePauseHasGot) {
  testing::MemoryWindow<NullSurface, PacingPump> window(testing::kOnTheHour);
  const PacingPump& pump = window.pump;

  SlowPause(window.sim);

  ASSERT_EQ(pump.calls.size(), 2u * kSlowPauseSteps);
  for (int k = 1; k <= kSlowPauseSteps; ++k) {
    ASSERT_EQ(pump.calls[2 * k - 2], std::make_pair(0, 0)) << "step " << k;
    ASSERT_EQ(pump.calls[2 * k - 1], std::make_pair(k, kSlowPauseSteps)) << "step " << k;
  }
}

}  // namespace
}  // namespace scatrix
