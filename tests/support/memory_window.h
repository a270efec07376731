#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "app/handlers.h"
#include "app/simulation.h"
#include "core/memory_form.h"
#include "core/pumps.h"
#include "core/recording_surface.h"
#include "tests/support/clock.h"
#include "tests/support/files.h"

namespace scatrix::testing {

// The window held in memory: three pictures (1 the plan view, 2 the side view, 3 the spectrum
// chart), an event pump and the fields, and the simulation on them with a fixed clock. Each
// picture is made from its number and `pictureArgs` when these are given.
template <class Picture = NullSurface, class Pump = NullPump, class Fields = MemoryForm>
struct MemoryWindow {
  template <class... PictureArgs>
  explicit MemoryWindow(FixedClock clock, PictureArgs&... pictureArgs)
      : picture1(MakePicture(1, pictureArgs...)),
        picture2(MakePicture(2, pictureArgs...)),
        picture3(MakePicture(3, pictureArgs...)),
        sim(Ports{picture1, picture2, picture3, pump, form}, clock) {}

  Picture picture1, picture2, picture3;
  Pump pump;
  Fields form;
  Simulation sim;

 private:
  template <class... PictureArgs>
  static Picture MakePicture([[maybe_unused]] int number, PictureArgs&... pictureArgs) {
    if constexpr (sizeof...(PictureArgs) == 0) {
      return Picture{};
    } else {
      return Picture{number, pictureArgs...};
    }
  }
};

// Loads `file` into the simulation as start-up does; a failure carries the reader's message.
inline ::testing::AssertionResult LoadMaterial(Simulation& sim,
                                               const std::filesystem::path& file = MaterialFile()) {
  try {
    Load(sim, file);
  } catch (const DataFileError& error) {
    return ::testing::AssertionFailure() << error.what();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace scatrix::testing
