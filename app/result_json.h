#pragma once

#include <optional>
#include <string>

#include "core/ports.h"
#include "core/run_state.h"

namespace scatrix {

// Mean photon energy of the last spectrum built: the sum of 0.5 i x Spectrum(i), i = 2 .. bins.
double MeanEnergy(const RunState& state);

// What only scatrix-batch adds to a result: the photon rate of its run, the message of the
// Start it had refused, and whether a signal stopped it.
struct BatchResultMembers {
  double photonsPerSecond = 0.0;
  std::optional<std::string> refused;
  bool interrupted = false;
};

// The counters, the histogram (bins 0..300), the texts of Text1..Text12 and the mean energy as
// one JSON object on a line, as scatrix-batch prints it and the window and the page save it.
// Without `batch` (a result saved from a shell) there is no photon rate, which would time the
// drawing and the user rather than the run, and "refused" is null: the counters are those of
// the runs done, whatever Start was refused since.
std::string ResultJson(const RunState& state, const Form& form,
                       const std::optional<BatchResultMembers>& batch = std::nullopt);

// The names the window and the page give the files they save.
inline constexpr const char* kPicturesFileName = "scatrix-pictures.png";
inline constexpr const char* kResultsFileName = "scatrix-results.json";
inline constexpr const char* kHistogramFileName = "scatrix-results.csv";

// The histogram as CSV: a header line "bin,energy_keV,count", then one line for each bin 0..300
// with its energy 0.5 x bin keV.
std::string HistogramCsv(const RunState& state);

}  // namespace scatrix
