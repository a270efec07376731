// Writes material.dat, the physical tables of the simulator, from the xraylib data library:
// the interaction coefficients of the water phantom, the scattering tables of water on a
// momentum-transfer grid, and the attenuation of tungsten, aluminium and copper on the
// 0.5 keV grid of the tube spectrum. Every number is printed in a fixed format, so two runs
// against the same library give byte-identical files.
//
// Usage: scatrix-material <output file>

#include <xraylib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kHydrogen = 1;
constexpr int kOxygen = 8;
constexpr int kAluminium = 13;
constexpr int kCopper = 29;
constexpr int kTungsten = 74;

// Liquid water: 1.000 g/cm3, H2O by mass (atomic weights 1.00794 and 15.9994; xraylib 4.0
// rounds its own atomic weights to two decimals, too coarse for the fractions).
constexpr double kWaterDensity = 1.0;
constexpr double kHydrogenFraction = 0.111894;
constexpr double kOxygenFraction = 0.888106;

constexpr int kPhantomRows = 37;
constexpr double kPhantomLowestKeV = 5.0;
constexpr double kPhantomHighestKeV = 150.0;

constexpr int kGridPoints = 45;
constexpr double kGridTopPerAngstrom = 10.0;
constexpr int kSimpsonStepsPerSegment = 512;

constexpr int kSpectrumBins = 300;
constexpr double kSpectrumBinKeV = 0.5;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "scatrix-material: %s\n", what.c_str());
  std::exit(1);
}

// One xraylib call of the form f(Z, argument); any library error or a value that is not a
// finite non-negative number stops the generator, so no doubtful table is ever written.
using XrlFunction = double (*)(int, double, xrl_error**);

double Library(XrlFunction function, const char* name, int z, double argument) {
  xrl_error* error = nullptr;
  const double value = function(z, argument, &error);
  if (error != nullptr) {
    const std::string message = error->message != nullptr ? error->message : "unknown error";
    xrl_error_free(error);
    Fail(std::string(name) + "(" + std::to_string(z) + ", " + std::to_string(argument) +
         "): " + message);
  }
  if (!std::isfinite(value) || value < 0.0) {
    Fail(std::string(name) + "(" + std::to_string(z) + ", " + std::to_string(argument) + ") gave " +
         std::to_string(value));
  }
  return value;
}

// The value as it will stand in the file, so each table entry is computed at exactly the
// energy or momentum transfer that the reader gets back.
double AsPrinted(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6e", value);
  return std::strtod(text, nullptr);
}

template <typename... Numbers>
void Append(std::string& out, const char* format, Numbers... numbers) {
  char line[160];
  std::snprintf(line, sizeof line, format, numbers...);
  out += line;
}

// Mass cross section of water (cm2/g) in the independent-atom approximation.
double WaterMassCrossSection(XrlFunction function, const char* name, double energyKeV) {
  return kHydrogenFraction * Library(function, name, kHydrogen, energyKeV) +
         kOxygenFraction * Library(function, name, kOxygen, energyKeV);
}

// Squared coherent form factor of one water molecule: 2 F_H(x)^2 + F_O(x)^2.
double WaterFormFactorSquared(double x) {
  const double fH = Library(FF_Rayl, "FF_Rayl", kHydrogen, x);
  const double fO = Library(FF_Rayl, "FF_Rayl", kOxygen, x);
  return 2.0 * fH * fH + fO * fO;
}

// Incoherent scattering function of one atom, at most Z: the library's spline for oxygen
// overshoots 8 by about 1e-6 near x = 7.9.
double AtomIncoherentFunction(int z, double x) {
  return std::fmin(Library(SF_Compt, "SF_Compt", z, x), double(z));
}

// Incoherent scattering function of one water molecule: 2 S_H(x) + S_O(x). S vanishes at
// x = 0, where xraylib refuses the argument.
double WaterIncoherentFunction(double x) {
  if (x == 0.0) return 0.0;
  return 2.0 * AtomIncoherentFunction(kHydrogen, x) + AtomIncoherentFunction(kOxygen, x);
}

// Integral of F(x)^2 d(x^2) = F(x)^2 2x dx from a to b by Simpson's rule.
double CoherentWeight(double a, double b) {
  const int n = kSimpsonStepsPerSegment;
  const double h = (b - a) / n;
  auto integrand = [](double x) { return WaterFormFactorSquared(x) * 2.0 * x; };
  double sum = integrand(a) + integrand(b);
  for (int k = 1; k < n; ++k) {
    const double x = a + h * k;
    sum += (k % 2 == 1 ? 4.0 : 2.0) * integrand(x);
  }
  return sum * h / 3.0;
}

// Phantom rows: energies log-spaced from 5 to 150 keV (ratio about 1.099 per row), rounded to
// 1 eV; linear coefficients per cm = mass cross section x density.
void WritePhantom(std::string& out) {
  Append(out, "%d,%.1f\n", kPhantomRows, kWaterDensity);
  for (int row = 0; row < kPhantomRows; ++row) {
    const double ratio =
        std::pow(kPhantomHighestKeV / kPhantomLowestKeV, row / double(kPhantomRows - 1));
    const double energyEv = std::round(kPhantomLowestKeV * ratio * 1000.0);
    const double energyMeV = AsPrinted(energyEv / 1.0e6);
    const double energyKeV = energyMeV * 1000.0;
    const double coherent = WaterMassCrossSection(CS_Rayl, "CS_Rayl", energyKeV) * kWaterDensity;
    const double incoherent =
        WaterMassCrossSection(CS_Compt, "CS_Compt", energyKeV) * kWaterDensity;
    const double photoelectric =
        WaterMassCrossSection(CS_Photo, "CS_Photo", energyKeV) * kWaterDensity;
    if (!(coherent > 0.0 && incoherent > 0.0 && photoelectric > 0.0)) {
      Fail("a phantom coefficient at " + std::to_string(energyKeV) + " keV is not positive");
    }
    Append(out, "%.6e,%.6e,%.6e,%.6e\n", energyMeV, coherent, incoherent, photoelectric);
  }
}

// Scattering tables on x = 10 u^2 (u = 0 ... 1 in 44 equal steps), from 0 to 10 per angstrom:
// the points crowd at small x, where the form factor falls fastest. The coherent cumulative
// is integrated segment by segment from x = 0.
void WriteScatteringTables(std::string& out) {
  double previousX = 0.0;
  double cumulative = 0.0;
  for (int point = 0; point < kGridPoints; ++point) {
    const double u = point / double(kGridPoints - 1);
    const double x = AsPrinted(kGridTopPerAngstrom * u * u);
    if (point > 0) cumulative += CoherentWeight(previousX, x);
    Append(out, "%.6e,%.6e,%.6e\n", x, cumulative, WaterIncoherentFunction(x));
    previousX = x;
  }
}

// Total attenuation (coherent included) per cm at 0.5 x i keV, i = 1 ... 300; the first item of
// each pair, the energy in keV, is not used by the reader.
void WriteAttenuation(std::string& out, int z, double density) {
  for (int i = 1; i <= kSpectrumBins; ++i) {
    const double energyKeV = kSpectrumBinKeV * i;
    Append(out, "%.1f,%.6e\n", energyKeV, Library(CS_Total, "CS_Total", z, energyKeV) * density);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scatrix-material <output file>\n");
    return 2;
  }
  std::string out;
  WritePhantom(out);
  WriteScatteringTables(out);
  WriteAttenuation(out, kTungsten, 19.3);
  WriteAttenuation(out, kAluminium, 2.699);
  WriteAttenuation(out, kCopper, 8.96);

  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) Fail(std::string("cannot open ") + argv[1] + " for writing");
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (std::fclose(file) != 0 || !written) Fail(std::string("cannot write ") + argv[1]);
  return 0;
}
