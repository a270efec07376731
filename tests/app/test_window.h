#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "app/simulation.h"
#include "core/memory_form.h"
#include "core/pumps.h"
#include "core/recording_surface.h"
#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/memory_window.h"
#include "views/scene_views.h"

namespace scatrix::testing {

// A recording surface that also notes its number in a journal shared by the three pictures
// whenever it is cleared, so the order of clearing across pictures can be checked.
class JournalSurface : public RecordingSurface {
 public:
  JournalSurface(int number, std::vector<int>& journal) : number_(number), journal_(journal) {}

 protected:
  void Log(const Primitive& primitive) override {
    if (primitive.op == Primitive::Op::Clear) journal_.push_back(number_);
    RecordingSurface::Log(primitive);
  }

 private:
  int number_;
  std::vector<int>& journal_;
};

// The journal that the pictures of a TestWindow note their clearings in: a base of the window,
// so that it is made before the pictures.
struct ClearJournal {
  std::vector<int> clearJournal;
};

// The window held in memory with three journalling recording pictures and a scripted pump, its
// simulation warmed up from the window clock. The pump notes the text of Text5 at every pump and
// runs the actions set for the first pump at which Text5 shows a given text.
struct TestWindow : ClearJournal, MemoryWindow<JournalSurface, ScriptedPump> {
  // Text5 at every pump, repeats of the same text in a row shown once.
  std::vector<std::string> text5Seen;
  // Number of pumps at which Text5 showed each text.
  std::map<std::string, long long> pumpsAtText5;

  TestWindow() : MemoryWindow(kWindowClock, clearJournal) {
    pump.onPump = [this](long long) {
      const std::string text5 = form.GetText(Field::Text5);
      if (text5Seen.empty() || text5Seen.back() != text5) text5Seen.push_back(text5);
      ++pumpsAtText5[text5];
      for (auto& action : actions_) {
        if (!action.done && action.text5 == text5) {
          action.done = true;
          action.run();
        }
      }
    };
  }

  // Runs `action` inside the first pump at which Text5 shows `text5`.
  void AtText5(std::string text5, std::function<void()> action) {
    actions_.push_back({std::move(text5), std::move(action), false});
  }

  void ForgetPumps() {
    text5Seen.clear();
    pumpsAtText5.clear();
  }

 private:
  struct Action {
    std::string text5;
    std::function<void()> run;
    bool done;
  };
  std::vector<Action> actions_;
};

// Logs every change of the four interaction counters seen at a pump, as letters:
// P photoelectric, C coherent, I incoherent, T transmitted. Optionally ends the history at
// the first change, so a test sees one interaction and nothing after it.
class CounterLogPump : public EventPump {
 public:
  void ProcessEvents() override {
    const RunState& s = sim->state;
    const std::array<std::int64_t, 4> now{s.PhotoCount, s.CoherentCount, s.IncoherentCount,
                                          s.TransmittedCount};
    for (int c = 0; c < 4; ++c)
      if (now[c] != last[c]) log += "PCIT"[c];
    last = now;
    if (stopAtFirst && !log.empty()) sim->exitRequested = true;
  }
  Simulation* sim = nullptr;
  std::array<std::int64_t, 4> last{};
  std::string log;
  bool stopAtFirst = false;
};

// A simulation with in-memory ports, the clock on the hour and the given tables.
struct TestSim : MemoryWindow<NullSurface, CounterLogPump> {
  explicit TestSim(const PhysicsData& tables) : MemoryWindow(kOnTheHour) {
    sim.data = tables;
    sim.lookups = Lookups(tables);
    sim.rng.Fill();
    pump.sim = &sim;
  }
};

// A loaded window; the test fails with the reader's message when the shipped data file is
// missing or refused.
#define SCATRIX_LOADED_WINDOW(name)                                       \
  auto name##_owner = std::make_unique<::scatrix::testing::TestWindow>(); \
  auto& name = *name##_owner;                                             \
  ASSERT_TRUE(::scatrix::testing::LoadMaterial(name.sim))

// What a view procedure draws into the two views on its own.
struct ViewDrawing {
  std::vector<Primitive> plan, side;
};
inline ViewDrawing DrawnAlone(
    const std::function<void(DrawingSurface& plan, DrawingSurface& side)>& draw) {
  RecordingSurface plan, side;
  draw(plan, side);
  return {plan.primitives, side.primitives};
}
// The set-up, the beam outline and the overlays as a run with `state` draws them.
inline ViewDrawing SetupAlone(const RunState& state) {
  return DrawnAlone([&](DrawingSurface& plan, DrawingSurface& side) {
    DrawSceneSetup(plan, side, state.PhantomThickness, state.FillPhantom == 1);
  });
}
inline ViewDrawing BeamAlone() { return DrawnAlone(RedrawBeamOutline); }
inline ViewDrawing OverlaysAlone(const RunState& state) {
  return DrawnAlone([&](DrawingSurface& plan, DrawingSurface& side) {
    RedrawSceneOverlays(plan, side, state.PhantomThickness);
  });
}

inline std::vector<Primitive> Join(std::initializer_list<std::vector<Primitive>> parts) {
  std::vector<Primitive> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The primitives of `surface` recorded from position `from` on.
inline std::vector<Primitive> Since(const RecordingSurface& surface, std::size_t from) {
  return {surface.primitives.begin() + static_cast<std::ptrdiff_t>(from), surface.primitives.end()};
}

inline bool StartsWith(const std::vector<Primitive>& all, const std::vector<Primitive>& head) {
  return all.size() >= head.size() && std::equal(head.begin(), head.end(), all.begin());
}
inline bool EndsWith(const std::vector<Primitive>& all, const std::vector<Primitive>& tail) {
  return all.size() >= tail.size() && std::equal(tail.begin(), tail.end(), all.end() - tail.size());
}

}  // namespace scatrix::testing
