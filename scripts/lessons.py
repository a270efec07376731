#!/usr/bin/env python3
"""Makes the plots of the classroom experiments (docs/lessons.md, docs/lessons.ja.md) and of
"How realistic the numbers are" (docs/teachers.md) from runs of scatrix-batch.

    python3 scripts/lessons.py [BATCH] [--out DIR] [--quick] [--jobs N]

BATCH is the batch runner (default build/bin/scatrix-batch), DIR the folder of the plots
(default docs/lessons). Every run starts from the clock 10:00:00 unless it compares clocks, so
the same build gives the same numbers and the same files. Each plot is written twice,
NAME-en.png and NAME-ja.png, with its texts in English and in Japanese (IPA P Gothic, from
fonts-ipafont-gothic), and the numbers behind it once as NAME.csv. --quick runs few photons: a
check that the script works, not plots to keep. N batch runs go at a time (default up to 8).
Needs Debian's python3-matplotlib (scripts/packages-test.txt); a Python that lacks it hands
over to /usr/bin/python3.
"""

import argparse
import concurrent.futures
import csv
import json
import math
import os
import subprocess
import sys
from pathlib import Path

try:
    import matplotlib
except ImportError:
    debian = Path('/usr/bin/python3')
    if debian.exists() and Path(sys.executable).resolve() != debian.resolve():
        os.execv(debian, [str(debian)] + sys.argv)
    sys.exit('lessons.py: needs python3-matplotlib (scripts/packages-test.txt)')

matplotlib.use('Agg')
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.ticker  # noqa: E402
import numpy as np  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
CLOCK = '10:00:00'
# The fields a set-up gives, with the window's defaults; a run takes them in this order.
FIELDS = {'kv': 100, 'inherent': 2.5, 'al': 1, 'cu': 0, 'thickness': 20}
CLASS_PHOTONS = 2000
FONTS = {'en': ['DejaVu Sans'], 'ja': ['IPAPGothic', 'DejaVu Sans']}
# Okabe-Ito colours, told apart with any colour vision; each series has its own marker too.
COLOURS = ['#0072B2', '#D55E00', '#009E73', '#CC79A7', '#E69F00', '#56B4E9']
MARKERS = ['o', 's', '^', 'D']

TEXT = {
    'en': {
        'expected': 'expected ({n} photons)',
        'range': '±1σ of one run of {n} photons',
        'class_run': 'one run of {n} photons, clock {clock}',
        'kv': 'Tube voltage (kV)',
        'kv_curve': '{kv} kV',
        'mean_energy': 'Mean energy of the photons sent in (keV)',
        'per100_out': 'Primaries out per 100 photons sent in',
        'per100': 'Photons per 100',
        'half_kv': '½ × kV',
        'third_kv': '⅓ × kV',
        'voltage_mean_title': 'The mean energy rises with the voltage',
        'voltage_out_title': 'Primaries out through {t} cm of water',
        'energy': 'Photon energy (keV)',
        'bin_counts': 'Photons per 0.5 keV bar in a run of {n}',
        'spectra_title': 'The chart after {n} photons (expected)',
        'cu': 'Copper filter (mm Cu)',
        'cu_curve': '{cu} mm Cu',
        'cu_spectra_title': 'The chart at 80 kV after {n} photons',
        'cu_mean_title': 'Copper hardens the beam (80 kV)',
        'cu_water_title': 'More of them get through {t} cm of water',
        'cu_filter_title': 'What the window does not show: fewer photons',
        'through_cu': 'Photons through the copper, per 100 reaching it',
        'thickness': 'Phantom thickness (cm)',
        'out_log_title': 'Primaries out fall off exponentially',
        'fate_title': 'What becomes of 100 photons at {kv} kV',
        'absorbed': 'absorbed\n(Photoelectric counter)',
        'scattered_out': 'left the phantom\nafter scattering',
        'primaries_out': 'primaries out',
        'pe_share': 'Photoelectric share of all interactions (%)',
        'pe_title': 'Photoelectric / (all three interaction counters)',
        'phantom_curve': '{t} cm',
        'water_title': "Water's attenuation at one photon energy",
        'water_share': 'Share of the attenuation (%)',
        'photoelectric': 'photoelectric',
        'incoherent': 'incoherent (Compton)',
        'coherent': 'coherent (Rayleigh)',
        'beam_mean': 'mean energy of the beam',
        'ratio': 'Primaries out / Beer–Lambert',
        'realism_title': 'Transmitted primaries against the exponential law, {n} photons a point',
        'capped': 'the law with every free path cut at 9.70 mean free paths',
        'run_index': 'Run',
        'count': 'Counter after the run',
        'seed_pe_title': 'Photoelectric, {n} photons a run',
        'seed_out_title': 'Primaries out, {n} photons a run',
        'starts': 'program started at {k} clock times, first Start',
        'restarts': '{k} Starts one after another in one program (Clear between)',
        'band': 'expected ±1σ of counting statistics',
    },
    'ja': {
        'expected': '期待値（{n} 個）',
        'range': '{n} 個の１回の実行の ±1σ',
        'class_run': '{n} 個の１回の実行（時刻 {clock}）',
        'kv': '管電圧 (kV)',
        'kv_curve': '{kv} kV',
        'mean_energy': '入射光子の平均エネルギー (keV)',
        'per100_out': '入射光子100個あたりの透過１次光子',
        'per100': '100個あたりの光子数',
        'half_kv': '½ × kV',
        'third_kv': '⅓ × kV',
        'voltage_mean_title': '管電圧とともに平均エネルギーが上がる',
        'voltage_out_title': '水 {t} cm の透過１次光子',
        'energy': '光子エネルギー (keV)',
        'bin_counts': '{n} 個の実行での 0.5 keV ごとの光子数',
        'spectra_title': '{n} 個のあとのスペクトル（期待値）',
        'cu': '銅フィルタ (mmCu)',
        'cu_curve': '銅 {cu} mm',
        'cu_spectra_title': '80 kV、{n} 個のあとのスペクトル',
        'cu_mean_title': '銅フィルタによる線質硬化（80 kV）',
        'cu_water_title': '水 {t} cm を透過する割合はふえる',
        'cu_filter_title': '画面に出ないこと：光子の数はへる',
        'through_cu': '銅フィルタを通る光子（到達100個あたり）',
        'thickness': '被照射体厚 (cm)',
        'out_log_title': '透過１次光子は指数関数的にへる',
        'fate_title': '{kv} kV の光子100個のゆくえ',
        'absorbed': '吸収された\n（光電効果の回数）',
        'scattered_out': '散乱して\n被照射体の外へ',
        'primaries_out': '透過１次光子',
        'pe_share': '全相互作用に占める光電効果の割合 (%)',
        'pe_title': '光電効果 / （三つの相互作用回数の合計）',
        'phantom_curve': '{t} cm',
        'water_title': '一つのエネルギーでの水の減弱',
        'water_share': '減弱係数に占める割合 (%)',
        'photoelectric': '光電効果',
        'incoherent': '非干渉性散乱（コンプトン）',
        'coherent': '干渉性散乱（レイリー）',
        'beam_mean': 'ビームの平均エネルギー',
        'ratio': '透過１次光子 / ランベルト・ベールの法則',
        'realism_title': '透過１次光子と指数法則の比（１点 {n} 個）',
        'capped': '自由行程を平均自由行程の 9.70 倍で打ち切った法則',
        'run_index': '実行',
        'count': '実行後のカウンタ',
        'seed_pe_title': '光電効果（１回 {n} 個）',
        'seed_out_title': '透過１次光子（１回 {n} 個）',
        'starts': '{k} 通りの時刻に起動、最初の Start',
        'restarts': '１回の起動で Start を {k} 回続けて（間に Clear）',
        'band': '期待値 ±1σ（計数の統計）',
    },
}


def number_text(value):
    """A number as a user types it into a field: 10, 2.5, 149.5."""
    return f'{value:g}'


class Batch:
    """Runs scatrix-batch for a set of settings, each once, several at a time."""

    def __init__(self, program, jobs):
        self.program = str(program)
        self.jobs = jobs
        self.results = {}

    @staticmethod
    def key(photons, runs=1, clock=CLOCK, **fields):
        settings = dict(FIELDS, **fields)
        return tuple(number_text(settings[name]) for name in FIELDS) + (photons, runs, clock)

    def arguments(self, key):
        args = [self.program]
        for name, text in zip(FIELDS, key):
            args += [f'--{name}', text]
        photons, runs, clock = key[len(FIELDS):]
        return args + ['--photons', str(photons), '--runs', str(runs), '--clock', clock,
                       '--fill', '1', '--slow', '0', '--material', str(ROOT / 'data/material.dat')]

    def run_one(self, key):
        done = subprocess.run(self.arguments(key), capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError(f'{" ".join(self.arguments(key))}: status {done.returncode}\n'
                               f'{done.stderr}')
        return json.loads(done.stdout)

    def run(self, keys):
        missing = sorted(set(keys) - set(self.results))
        with concurrent.futures.ThreadPoolExecutor(self.jobs) as pool:
            for key, result in zip(missing, pool.map(self.run_one, missing)):
                self.results[key] = result

    def __call__(self, photons, **settings):
        return self.results[self.key(photons, **settings)]


class Tables:
    """The tables of data/material.dat that the plots use: the phantom's (water's) coefficients,
    looked up log-log as the photon history does, and the copper filter's at the bins."""

    def __init__(self, path):
        rows = [[float(item) for item in line.split(',')]
                for line in Path(path).read_text().splitlines() if line.strip()]
        count = int(rows[0][0])
        phantom = np.array(rows[1:1 + count])
        self.energy = phantom[:, 0] * 1000
        self.columns = phantom[:, 1:4].T
        # After the scattering tables, three blocks of 300 bins: tungsten, aluminium, copper.
        bins = [row for row in rows[1 + count:] if len(row) == 2]
        self.copper = np.array([0.0] + [row[1] for row in bins[600:900]])

    def water(self, energy):
        """Coherent, incoherent and photoelectric coefficients (per cm) at energy (keV)."""
        at = np.log(energy)
        return [np.exp(np.interp(at, np.log(self.energy), np.log(column)))
                for column in self.columns]

    def water_total(self, energy):
        coherent, incoherent, photoelectric = self.water(energy)
        return (coherent + incoherent) + photoelectric


def path_lengths(thickness, points=400):
    """Path length (cm) of the ray from the focus through each point of a grid over one quarter
    of the 25 x 25 cm field, to where it leaves the 30 x 30 cm slab (bottom or side face)."""
    edge = (np.arange(points) + 0.5) * 12.5 / points
    x, y = np.meshgrid(edge, edge)
    depth = np.minimum(thickness, 80 * (15 / np.maximum(x, y) - 1))
    return depth * np.sqrt(x * x + y * y + 6400) / 80


def transmission(histogram, tables, thickness):
    """Share of the photons of the histogram that cross the slab without interacting: by the
    exponential law, and with free paths of -ln(k / 16384.1) mean free paths, k = 1 ... 16383,
    as the generator's draws give them (none longer than 9.70)."""
    lengths = path_lengths(thickness)
    law = capped = 0.0
    for j, count in enumerate(histogram):
        if count:
            paths = tables.water_total(0.5 * j) * lengths
            law += count * np.mean(np.exp(-paths))
            draws = np.clip(np.ceil(16384.1 * np.exp(-paths)) - 1, 0, 16383)
            capped += count * np.mean(draws / 16383)
    return law / sum(histogram), capped / sum(histogram)


def histogram_mean(histogram):
    """Mean energy (keV) of a histogram of the 0.5 keV bins and the spread of one energy."""
    n = sum(histogram)
    mean = sum(0.5 * j * c for j, c in enumerate(histogram)) / n
    return mean, math.sqrt(sum(c * (0.5 * j - mean) ** 2 for j, c in enumerate(histogram)) / n)


def binomial_range(p, n):
    """Percentage and its standard deviation for a share p counted over n trials."""
    return 100 * p, 100 * math.sqrt(p * (1 - p) / n)


def figure(columns, lang, height=4.3, rows=1):
    plt.rcParams.update({'font.family': FONTS[lang], 'font.size': 11,
                         'axes.titlesize': 12, 'legend.fontsize': 9.5,
                         'axes.grid': True, 'grid.alpha': 0.35})
    fig, axes = plt.subplots(rows, columns, figsize=(5.4 * columns, height * rows), dpi=100,
                             squeeze=False)
    return fig, list(axes.flat)


def plain_log_axis(ax, ticks):
    """A logarithmic y axis labelled with plain numbers (0.1, 1, 10) that a class reads."""
    ax.set_yscale('log')
    ax.set_yticks(ticks, labels=[number_text(v) for v in ticks])
    ax.yaxis.set_minor_formatter(matplotlib.ticker.NullFormatter())


def save(fig, out, name, lang, rect=(0, 0, 1, 1)):
    fig.tight_layout(rect=rect)
    fig.savefig(out / f'{name}-{lang}.png', metadata={'Software': None})
    plt.close(fig)


def write_csv(out, name, header, rows):
    with open(out / f'{name}.csv', 'w', newline='') as f:
        writer = csv.writer(f, lineterminator='\n')
        writer.writerow(header)
        for row in rows:
            writer.writerow([f'{v:.4g}' if isinstance(v, float) else v for v in row])


class Lessons:
    """Each lesson lists the runs it needs (NAME_runs) and makes its plots from them (NAME)."""

    def __init__(self, batch, tables, out, quick):
        self.batch = batch
        self.tables = tables
        self.out = out
        self.many = 20000 if quick else 1000000
        self.most = 20000 if quick else 10000000
        self.few = 200 if quick else CLASS_PHOTONS

    def curve(self, ax, t, x, expected, sigma, measured, i, label='', few=None):
        """The expected value as a line, the ±1σ range of one class run around it, and one
        class run at the fixed clock as dots."""
        few = few or self.few
        # The band's lower edge stays above 0, for the logarithmic axes.
        lower = [max(e - s, e / 20) for e, s in zip(expected, sigma)]
        upper = [e + s for e, s in zip(expected, sigma)]
        ax.plot(x, expected, '-', color=COLOURS[i],
                label=label + t['expected'].format(n=f'{self.many:,}'))
        ax.fill_between(x, lower, upper, color=COLOURS[i], alpha=0.2, linewidth=0,
                        label=label + t['range'].format(n=f'{few:,}'))
        shown = [(a, b) for a, b in zip(x, measured) if b > 0]
        ax.plot([a for a, _ in shown], [b for _, b in shown], MARKERS[i], color=COLOURS[i],
                markersize=5, label=label + t['class_run'].format(n=f'{few:,}', clock=CLOCK))

    def spectrum(self, ax, histogram, i, label):
        """The expected bars of the window's chart for a run of CLASS_PHOTONS photons."""
        energy = 0.5 * np.arange(len(histogram))
        bars = np.array(histogram) * CLASS_PHOTONS / sum(histogram)
        ax.step(energy, bars, where='pre', color=COLOURS[i], label=label, linewidth=1.2,
                zorder=10 - i)
        return bars.max()

    def spectra(self, ax, t, histograms, labels, right, legend):
        top = max(self.spectrum(ax, h, i, label)
                  for i, (h, label) in enumerate(zip(histograms, labels)))
        ax.set(xlim=(0, right), ylim=(0, 1.05 * top), xlabel=t['energy'],
               ylabel=t['bin_counts'].format(n=f'{CLASS_PHOTONS:,}'))
        ax.legend(loc=legend)

    # Lesson 1: the tube voltage, the mean energy and the primaries out through 10 cm.
    VOLTAGES = [40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 149.5]
    SPECTRA_VOLTAGES = [60, 100, 140]

    def voltage_runs(self):
        return [Batch.key(n, kv=kv, thickness=10)
                for kv in self.VOLTAGES for n in (self.many, self.few)]

    def voltage(self):
        rows = []
        for kv in self.VOLTAGES:
            big, small = (self.batch(n, kv=kv, thickness=10) for n in (self.many, self.few))
            spread = histogram_mean(big['EnergyHistogram'])[1]
            out, out_sigma = binomial_range(big['TransmittedCount'] / self.many, self.few)
            rows.append((kv, big['MeanEnergy'], spread / math.sqrt(self.few),
                         histogram_mean(small['EnergyHistogram'])[0], out, out_sigma,
                         100 * small['TransmittedCount'] / self.few, small['TransmittedCount']))
        write_csv(self.out, 'voltage',
                  ['kV', 'mean energy keV', f'±1σ in {self.few} photons',
                   f'mean energy of {self.few} photons (clock {CLOCK})',
                   'primaries out of 10 cm per 100', f'±1σ in {self.few} photons',
                   f'per 100 in {self.few} photons (clock {CLOCK})',
                   f'Primaries out counter after {self.few}'], rows)
        kv = [r[0] for r in rows]
        for lang, t in TEXT.items():
            fig, (left, right) = figure(2, lang)
            self.curve(left, t, kv, [r[1] for r in rows], [r[2] for r in rows],
                       [r[3] for r in rows], 0)
            left.plot(kv, [v / 2 for v in kv], ':', color='grey', label=t['half_kv'])
            left.plot(kv, [v / 3 for v in kv], '--', color='grey', label=t['third_kv'])
            left.set(xlabel=t['kv'], ylabel=t['mean_energy'], title=t['voltage_mean_title'])
            left.legend()
            self.curve(right, t, kv, [r[4] for r in rows], [r[5] for r in rows],
                       [r[6] for r in rows], 1)
            right.set(xlabel=t['kv'], ylabel=t['per100_out'], ylim=(0, None),
                      title=t['voltage_out_title'].format(t=10))
            right.legend(loc='lower right')
            save(fig, self.out, 'voltage', lang)

            fig, (ax,) = figure(1, lang)
            self.spectra(ax, t, [self.batch(self.many, kv=v, thickness=10)['EnergyHistogram']
                                 for v in self.SPECTRA_VOLTAGES],
                         [t['kv_curve'].format(kv=v) for v in self.SPECTRA_VOLTAGES], 150,
                         'upper right')
            ax.set_title(t['spectra_title'].format(n=f'{CLASS_PHOTONS:,}'))
            save(fig, self.out, 'voltage-spectra', lang)

    # Lesson 2: copper filters at 80 kV.
    COPPER = [0, 0.05, 0.1, 0.2, 0.3, 0.5, 0.75, 1.0, 1.5, 2.0]
    SPECTRA_COPPER = [0, 0.2, 0.5, 1.0]

    def copper_runs(self):
        return [Batch.key(n, kv=80, cu=cu, thickness=10)
                for cu in self.COPPER for n in (self.many, self.few)]

    def copper(self):
        rows = []
        unfiltered = np.array(self.batch(self.many, kv=80, cu=0, thickness=10)['EnergyHistogram'])
        for cu in self.COPPER:
            big, small = (self.batch(n, kv=80, cu=cu, thickness=10) for n in (self.many, self.few))
            spread = histogram_mean(big['EnergyHistogram'])[1]
            out, out_sigma = binomial_range(big['TransmittedCount'] / self.many, self.few)
            kept = float(np.sum(unfiltered * np.exp(-self.tables.copper * cu / 10))
                         / unfiltered.sum())
            rows.append((cu, big['MeanEnergy'], spread / math.sqrt(self.few),
                         histogram_mean(small['EnergyHistogram'])[0], out, out_sigma,
                         100 * small['TransmittedCount'] / self.few, 100 * kept))
        write_csv(self.out, 'copper',
                  ['mm Cu', 'mean energy keV', f'±1σ in {self.few} photons',
                   f'mean energy of {self.few} photons (clock {CLOCK})',
                   'primaries out of 10 cm per 100', f'±1σ in {self.few} photons',
                   f'per 100 in {self.few} photons (clock {CLOCK})',
                   'photons through the copper per 100 reaching it'], rows)
        cu = [r[0] for r in rows]
        for lang, t in TEXT.items():
            fig, (spectra, mean, water, filtered) = figure(2, lang, 4.2, rows=2)
            self.spectra(spectra, t,
                         [self.batch(self.many, kv=80, cu=c, thickness=10)['EnergyHistogram']
                          for c in self.SPECTRA_COPPER],
                         [t['cu_curve'].format(cu=number_text(c)) for c in self.SPECTRA_COPPER],
                         90, 'upper left')
            spectra.set_title(t['cu_spectra_title'].format(n=f'{CLASS_PHOTONS:,}'))
            self.curve(mean, t, cu, [r[1] for r in rows], [r[2] for r in rows],
                       [r[3] for r in rows], 0)
            mean.set(xlabel=t['cu'], ylabel=t['mean_energy'], title=t['cu_mean_title'])
            mean.legend(loc='lower right')
            self.curve(water, t, cu, [r[4] for r in rows], [r[5] for r in rows],
                       [r[6] for r in rows], 1)
            water.set(xlabel=t['cu'], ylabel=t['per100_out'], ylim=(0, None),
                      title=t['cu_water_title'].format(t=10))
            water.legend(loc='lower right')
            filtered.plot(cu, [r[7] for r in rows], '-', color=COLOURS[2], marker='^',
                          markersize=5)
            plain_log_axis(filtered, [1, 2, 5, 10, 20, 50, 100])
            filtered.set(xlabel=t['cu'], ylabel=t['through_cu'], ylim=(1, 110),
                         title=t['cu_filter_title'])
            save(fig, self.out, 'copper', lang)

    # Lesson 3: primaries out and scatter against the phantom's thickness.
    THICKNESSES = [0, 1, 2, 3, 5, 7.5, 10, 12.5, 15, 17.5, 20, 25, 30]
    THICKNESS_VOLTAGES = [100, 60]

    def thickness_runs(self):
        return [Batch.key(n, kv=kv, thickness=t) for kv in self.THICKNESS_VOLTAGES
                for t in self.THICKNESSES for n in (self.many, self.few)]

    def thickness(self):
        rows = []
        for kv in self.THICKNESS_VOLTAGES:
            for th in self.THICKNESSES:
                big, small = (self.batch(n, kv=kv, thickness=th) for n in (self.many, self.few))
                out, out_sigma = binomial_range(big['TransmittedCount'] / self.many, self.few)
                absorbed = 100 * big['PhotoCount'] / self.many
                rows.append((kv, th, out, out_sigma, 100 * small['TransmittedCount'] / self.few,
                             absorbed, 100 - absorbed - out,
                             big['IncoherentCount'] / self.many, big['CoherentCount'] / self.many,
                             small['TransmittedCount'], small['PhotoCount']))
        write_csv(self.out, 'thickness',
                  ['kV', 'cm', 'primaries out per 100', f'±1σ in {self.few} photons',
                   f'per 100 in {self.few} photons (clock {CLOCK})', 'absorbed per 100',
                   'left after scattering per 100', 'incoherent scatterings per photon',
                   'coherent scatterings per photon', f'Primaries out counter after {self.few}',
                   f'Photoelectric counter after {self.few}'], rows)
        kv = self.THICKNESS_VOLTAGES[0]
        fate = [r for r in rows if r[0] == kv]
        th = [r[1] for r in fate]
        for lang, t in TEXT.items():
            fig, (left, right) = figure(2, lang, 4.6)
            for i, v in enumerate(self.THICKNESS_VOLTAGES):
                mine = [r for r in rows if r[0] == v]
                self.curve(left, t, [r[1] for r in mine], [r[2] for r in mine],
                           [r[3] for r in mine], [r[4] for r in mine], i,
                           t['kv_curve'].format(kv=v) + ': ')
            plain_log_axis(left, [0.01, 0.1, 1, 10, 100])
            left.set(xlabel=t['thickness'], ylabel=t['per100_out'], ylim=(0.01, 150),
                     title=t['out_log_title'])
            left.legend(loc='lower left', fontsize=8)
            bands = [[r[5] for r in fate], [r[6] for r in fate], [r[2] for r in fate]]
            right.stackplot(th, *bands, colors=[COLOURS[4], COLOURS[5], COLOURS[0]], alpha=0.85)
            for text, x, y, colour in ((t['absorbed'], 18.5, 25, 'black'),
                                       (t['scattered_out'], 18.5, 78, 'black'),
                                       (t['primaries_out'], 1.2, 90, 'white')):
                right.text(x, y, text, color=colour, ha='left', va='center', fontsize=10)
            right.set(xlabel=t['thickness'], ylabel=t['per100'], xlim=(0, 30), ylim=(0, 100),
                      title=t['fate_title'].format(kv=kv))
            save(fig, self.out, 'thickness', lang)

    # Lesson 4: the photoelectric share of the interactions against the voltage.
    PE_THICKNESSES = [1, 20]
    PE_MARKS = [40, 80, 140]

    @property
    def pe_few(self):
        return self.few * 5 // 2

    def photoelectric_runs(self):
        return [Batch.key(n, kv=kv, thickness=t) for kv in self.VOLTAGES
                for t in self.PE_THICKNESSES for n in (self.many, self.pe_few)]

    def photoelectric(self):
        def interactions(result):
            return result['PhotoCount'] + result['CoherentCount'] + result['IncoherentCount']

        rows = []
        for th in self.PE_THICKNESSES:
            for kv in self.VOLTAGES:
                big, small = (self.batch(n, kv=kv, thickness=th) for n in (self.many, self.pe_few))
                # The range of one class run: its interactions counted as independent trials.
                share, sigma = binomial_range(big['PhotoCount'] / interactions(big),
                                              interactions(big) * self.pe_few / self.many)
                rows.append((th, kv, big['MeanEnergy'], share, sigma,
                             100 * small['PhotoCount'] / interactions(small),
                             small['PhotoCount'], small['CoherentCount'],
                             small['IncoherentCount']))
        write_csv(self.out, 'photoelectric',
                  ['cm', 'kV', 'mean energy keV', 'photoelectric % of interactions',
                   f'±1σ in {self.pe_few} photons', f'% in {self.pe_few} photons (clock {CLOCK})',
                   f'Photoelectric after {self.pe_few}', f'Coherent after {self.pe_few}',
                   f'Incoherent after {self.pe_few}'], rows)
        energy = np.geomspace(5, 150, 300)
        total = self.tables.water_total(energy)
        means = {r[1]: r[2] for r in rows}
        for lang, t in TEXT.items():
            fig, (left, right) = figure(2, lang)
            for i, th in enumerate(self.PE_THICKNESSES):
                mine = [r for r in rows if r[0] == th]
                self.curve(left, t, [r[1] for r in mine], [r[3] for r in mine],
                           [r[4] for r in mine], [r[5] for r in mine], i,
                           t['phantom_curve'].format(t=th) + ': ', self.pe_few)
            left.set(xlabel=t['kv'], ylabel=t['pe_share'], ylim=(0, None), title=t['pe_title'])
            left.legend(fontsize=8)
            for name, coefficient, colour, style in zip(
                    ('coherent', 'incoherent', 'photoelectric'), self.tables.water(energy),
                    (COLOURS[3], COLOURS[2], COLOURS[1]), ('-.', '--', '-')):
                right.plot(energy, 100 * coefficient / total, color=colour, linestyle=style,
                           label=t[name])
            for kv in self.PE_MARKS:
                right.axvline(means[kv], color='grey', linewidth=0.9, linestyle=':')
                right.text(means[kv] * 0.97, 99, t['kv_curve'].format(kv=kv), rotation=90,
                           fontsize=9, ha='right', va='top', color='dimgrey')
            right.plot([], [], ':', color='grey', label=t['beam_mean'])
            right.set(xlabel=t['energy'], ylabel=t['water_share'], xscale='log',
                      xlim=(5, 150), ylim=(0, 102), title=t['water_title'])
            right.set_xticks([5, 10, 20, 30, 50, 100, 150],
                             labels=['5', '10', '20', '30', '50', '100', '150'])
            right.legend(loc='center right')
            save(fig, self.out, 'photoelectric', lang)

    # How realistic: the primaries out against the exponential law over the same spectrum.
    REALISM_VOLTAGES = [40, 60, 100, 140]
    REALISM_THICKNESSES = [5, 10, 15, 20, 25, 30]

    def realism_runs(self):
        return [Batch.key(self.most, kv=kv, thickness=t)
                for kv in self.REALISM_VOLTAGES for t in self.REALISM_THICKNESSES]

    def realism(self):
        rows = []
        for kv in self.REALISM_VOLTAGES:
            results = [self.batch(self.most, kv=kv, thickness=th)
                       for th in self.REALISM_THICKNESSES]
            histogram = np.sum([r['EnergyHistogram'] for r in results], axis=0)
            for th, result in zip(self.REALISM_THICKNESSES, results):
                law, capped = transmission(histogram, self.tables, th)
                n = result['TransmittedCount']
                ratio = n / self.most / law
                rows.append((kv, th, n, ratio, ratio / math.sqrt(n) if n else 0.0, capped / law))
        write_csv(self.out, 'realism',
                  ['kV', 'cm', f'Primaries out counter after {self.most}',
                   'counter / Beer-Lambert', '±1σ', 'capped free paths / Beer-Lambert'], rows)
        print(f'Primaries out / Beer-Lambert over the same spectrum, {self.most:,} photons a run:')
        for row in rows:
            print('  %5s kV %4s cm  %.4f +- %.4f   capped law %.4f'
                  % (number_text(row[0]), number_text(row[1]), row[3], row[4], row[5]))
        print('Tungsten K lines at 100 kV, the excess of their bins over the two bins each side: '
              '%.2f %% of the photons' % (100 * self.k_line_share(100)))
        print('Ten mean free paths of water: ' + ', '.join(
            '%.1f cm at %d keV' % (10 / self.tables.water_total(np.array([e]))[0], e)
            for e in (20, 25, 30, 40, 60, 100)))
        for lang, t in TEXT.items():
            fig, (ax,) = figure(1, lang)
            fig.set_size_inches(8, 4.8)
            for i, kv in enumerate(self.REALISM_VOLTAGES):
                mine = [r for r in rows if r[0] == kv and r[2] > 0]
                th = [r[1] for r in mine]
                ax.errorbar(th, [r[3] for r in mine], yerr=[r[4] for r in mine],
                            fmt=MARKERS[i], color=COLOURS[i], markersize=5, capsize=3,
                            linestyle='none', label=t['kv_curve'].format(kv=kv))
                ax.plot(th, [r[5] for r in mine], '--', color=COLOURS[i], linewidth=1)
            ax.plot([], [], '--', color='grey', linewidth=1, label=t['capped'])
            ax.axhline(1, color='black', linewidth=0.8)
            ax.set(xlabel=t['thickness'], ylabel=t['ratio'],
                   title=t['realism_title'].format(n=f'{self.most:,}'))
            ax.legend(loc='lower left')
            save(fig, self.out, 'realism-transmission', lang)

    def k_line_share(self, kv):
        histogram = np.sum([self.batch(self.most, kv=kv, thickness=th)['EnergyHistogram']
                            for th in self.REALISM_THICKNESSES], axis=0)
        bins = [round(2 * energy) for energy in (58.0, 59.5, 67.0, 69.0)]
        lines = sum(histogram[j] - np.mean(histogram[[j - 2, j - 1, j + 1, j + 2]]) for j in bins)
        return lines / histogram.sum()

    # How realistic: program starts at several clock times against Starts in one program.
    SEED_CLOCKS = ['10:00:00', '10:05:17', '10:11:42', '10:19:02', '10:26:38',
                   '10:33:45', '10:41:09', '10:48:16', '10:53:27', '10:59:59']
    SEED_COUNTERS = ('PhotoCount', 'TransmittedCount')

    def seeding_runs(self):
        return ([Batch.key(self.few, clock=c) for c in self.SEED_CLOCKS]
                + [Batch.key(self.few, runs=k) for k in range(1, len(self.SEED_CLOCKS) + 1)]
                + [Batch.key(self.many)])

    def seeding(self):
        k = len(self.SEED_CLOCKS)
        starts = [self.batch(self.few, clock=c) for c in self.SEED_CLOCKS]
        totals = [{c: 0 for c in self.SEED_COUNTERS}]
        totals += [self.batch(self.few, runs=i) for i in range(1, k + 1)]
        again = [{c: totals[i][c] - totals[i - 1][c] for c in self.SEED_COUNTERS}
                 for i in range(1, k + 1)]
        write_csv(self.out, 'seeding',
                  ['run', 'clock', 'Photoelectric after the program start',
                   'Primaries out after the program start', 'Photoelectric of the Start',
                   'Primaries out of the Start'],
                  [(i + 1, c, s['PhotoCount'], s['TransmittedCount'], a['PhotoCount'],
                    a['TransmittedCount'])
                   for i, (c, s, a) in enumerate(zip(self.SEED_CLOCKS, starts, again))])
        expected = self.batch(self.many)
        runs = np.arange(1, k + 1)
        for lang, t in TEXT.items():
            fig, axes = figure(2, lang, 4.8)
            for ax, counter, title in zip(axes, self.SEED_COUNTERS,
                                          ('seed_pe_title', 'seed_out_title')):
                p = expected[counter] / self.many
                mean, sigma = self.few * p, math.sqrt(self.few * p * (1 - p))
                ax.axhspan(mean - sigma, mean + sigma, color='grey', alpha=0.25, label=t['band'])
                ax.axhline(mean, color='grey', linewidth=0.8)
                ax.plot(runs - 0.12, [r[counter] for r in starts], 'o', color=COLOURS[0],
                        markersize=7, label=t['starts'].format(k=k))
                ax.plot(runs + 0.12, [r[counter] for r in again], 's', color=COLOURS[1],
                        markersize=7, label=t['restarts'].format(k=k))
                ax.set(xlabel=t['run_index'], ylabel=t['count'], xticks=runs,
                       title=t[title].format(n=f'{self.few:,}'),
                       ylim=(mean - 4 * sigma, mean + 4 * sigma))
            handles, labels = axes[0].get_legend_handles_labels()
            fig.legend(handles, labels, loc='lower center', ncol=3, fontsize=9)
            save(fig, self.out, 'realism-seeding', lang, rect=(0, 0.1, 1, 1))

    def make(self):
        lessons = ['voltage', 'copper', 'thickness', 'photoelectric', 'realism', 'seeding']
        self.batch.run([key for name in lessons for key in getattr(self, name + '_runs')()])
        for name in lessons:
            getattr(self, name)()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('batch', nargs='?', default=str(ROOT / 'build/bin/scatrix-batch'))
    parser.add_argument('--out', default=str(ROOT / 'docs/lessons'))
    parser.add_argument('--quick', action='store_true')
    parser.add_argument('--jobs', type=int, default=min(8, os.cpu_count() or 1))
    args = parser.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    Lessons(Batch(args.batch, args.jobs), Tables(ROOT / 'data/material.dat'), out,
            args.quick).make()


if __name__ == '__main__':
    main()
