#!/usr/bin/env python3
"""Reference values for tube_spectrum_test.cpp, computed from the model's formulas by a
separate route: electron energies listed as E + 0.5 k instead of stepped, sums with math.fsum,
the cumulative sum built from prefix sums. Uses only the standard library.

The tables are the synthetic ones of the test (SyntheticTables):
  TargetMu(i)    = 4.0e6 / i^2 + 80
  AluminiumMu(i) = min(3000, 5.6e5 / i^3 + 0.5)
  CopperMu(i)    = 2.2e7 / i^3 + 1
"""
import math

PI = 3.141592


def target_mu(i):
    return 4.0e6 / (i * i) + 80.0


def aluminium_mu(i):
    return min(3000.0, 5.6e5 / (i * i * i) + 0.5)


def copper_mu(i):
    return 2.2e7 / (i * i * i) + 1.0


def line_factor(v):
    if v <= 70:
        return 0.0
    return (math.sqrt(8.79856 * v - 595.149) - 4.55528) / 4.39928


def spectrum(v, t_al_total, t_cu):
    c = 141766 + 12157 * v - 111.046 * v**2 + 0.552536 * v**3 - 0.000970158 * v**4
    cot = math.cos(12 * PI / 180) / math.sin(12 * PI / 180)
    n = math.floor(2 * v)
    s = {}
    for i in range(2, n + 1):
        e = i / 2
        terms = int((v - e) / 0.5) + 1
        temps = [e + 0.5 * k for k in range(terms)]
        s[i] = math.fsum(
            math.exp(-target_mu(i) * cot * (v**2 - t**2) / (19.3 * c))
            * (0.503 - 0.94597 * (e / t) + 0.1553 * (e / t) ** 2
               + 1.1632 * (e / t) ** 3 - 0.6818 * (e / t) ** 4)
            * (1 + t / 511)
            for t in temps)
    if v > 70:
        k_total = 0.01 * line_factor(v) * math.fsum(s.values())
        for b, w in ((119, 0.5048), (116, 0.2908), (134, 0.162), (138, 0.0424)):
            s[b] += w * k_total
    for i in s:
        s[i] *= math.exp(-aluminium_mu(i) * t_al_total - copper_mu(i) * t_cu) / (i / 2)
    total = math.fsum(s.values())
    norm = {i: x / total for i, x in s.items()}
    cdf = {i: math.fsum(norm[k] for k in range(2, i + 1)) for i in norm}
    return n, total, norm, cdf


if __name__ == "__main__":
    for v in (70, 70.5, 80, 100, 100.3, 149.5, 149.9):
        print(f"V {v}: n {math.floor(2 * v)} f {line_factor(v):.17g}")
    # The default entries: 100 kV, 2.5 mm inherent + 1 mm added aluminium, no copper.
    n, s2, norm, cdf = spectrum(100, 0.1 * 2.5 + 0.1 * 1, 0.1 * 0)
    print(f"default: n {n} S2 {s2:.17g}")
    for i in (2, 10, 40, 115, 116, 119, 134, 138, 200):
        print(f"  Spectrum({i}) {norm[i]:.17g}  SpectrumCdf({i}) {cdf[i]:.17g}")
    # Copper only, with lines: 120 kV, 0.5 mm Cu.
    n, s2, norm, cdf = spectrum(120, 0.0, 0.1 * 0.5)
    print(f"120 kV, 0.5 mm Cu: n {n} S2 {s2:.17g}")
    for i in (20, 119, 240):
        print(f"  Spectrum({i}) {norm[i]:.17g}  SpectrumCdf({i}) {cdf[i]:.17g}")
    # No filtration: the last bin of 100.3 kV (one electron energy, 100.0 keV) and of 149.9 kV.
    for v, bins in ((100.3, (199, 200)), (149.9, (2, 299))):
        n, s2, norm, cdf = spectrum(v, 0.0, 0.0)
        print(f"{v} kV unfiltered: n {n} S2 {s2:.17g}")
        for i in bins:
            print(f"  Spectrum({i}) {norm[i]:.17g}")
