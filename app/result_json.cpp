/*
 * Writes a run's counters, histogram and field texts as JSON or CSV, appending piece by piece to
 * one string and leaving the run state unchanged.
 */
#include "app/result_json.h"

#include <cstdint>

#include "app/json_text.h"
#include "physics/physics_data.h"

namespace scatrix {

double MeanEnergy(const RunState& s) {
  double sum = 0.0;
  // Bin i stands for 0.5 i keV: with Spectrum[2] = 0.25 and Spectrum[3] = 0.75 the sum is 0.25 +
  // 1.125 = 1.375. Nothing is divided out, so this is a mean only when the spectrum sums to 1.
  // Fewer than two bins give 0.
  for (int i = 2; i <= s.SpectrumBins && i <= kEnergyBins; ++i) sum += 0.5 * i * s.Spectrum[i];
  return sum;
}

std::string ResultJson(const RunState& s, const Form& form,
                       const std::optional<BatchResultMembers>& batch) {
  std::string out;
  out.reserve(8192);
  // Ends with a comma, so another member must follow each use. The name is written unescaped.
  const auto count = [&](const char* name, std::int64_t value) {
    out += '"';
    out += name;
    out += "\":";
    AppendInteger(out, value);
    out += ',';
  };
  out += '{';
  count("TotalPhotons", s.TotalPhotons);
  count("PhotoCount", s.PhotoCount);
  count("CoherentCount", s.CoherentCount);
  count("IncoherentCount", s.IncoherentCount);
  count("TransmittedCount", s.TransmittedCount);
  out += "\"EnergyHistogram\":[";
  for (int i = 0; i <= kEnergyBins; ++i) {
    if (i > 0) out += ',';
    AppendInteger(out, s.EnergyHistogram[i]);
  }
  out += "],\"fields\":{";
  for (int field = 1; field <= kFieldCount; ++field) {
    if (field > 1) out += ',';
    out += "\"Text";
    AppendInteger(out, field);
    out += "\":";
    AppendJsonString(out, form.GetText(FieldAt(field)));
  }
  out += "},\"MeanEnergy\":";
  AppendDouble(out, MeanEnergy(s));
  if (batch) {
    out += ",\"photonsPerSecond\":";
    AppendDouble(out, batch->photonsPerSecond);
  }
  out += ",\"refused\":";
  // "refused" is written in every result, as null when there is no message, while the photon rate
  // needs a batch and "interrupted" appears only when true.
  if (batch && batch->refused) {
    AppendJsonString(out, *batch->refused);
  } else {
    out += "null";
  }
  if (batch && batch->interrupted) out += ",\"interrupted\":true";
  out += "}\n";
  return out;
}

std::string HistogramCsv(const RunState& s) {
  std::string out = "bin,energy_keV,count\n";
  // Reserves 16 characters a row to save reallocations; longer rows still fit, as the string
  // grows.
  out.reserve(out.size() + 16 * (kEnergyBins + 1));
  for (int i = 0; i <= kEnergyBins; ++i) {
    AppendInteger(out, i);
    out += ',';
    AppendDouble(out, 0.5 * i);
    out += ',';
    AppendInteger(out, s.EnergyHistogram[i]);
    out += '\n';
  }
  return out;
}

}  // namespace scatrix
