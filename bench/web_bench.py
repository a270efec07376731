#!/usr/bin/env python3
"""Browser-edition figures, side by side with scatrix-batch on this machine, at each device
scale factor asked for (Chromium's --force-device-scale-factor; default 1 and 2):

  - a run of PHOTONS photons (default 100,000) in headless Chromium, from the press of Start to
    the end of the run, against the wall time of scatrix-batch --picture --scale S for the same
    settings and clock (the same photons, drawn into the same raster at the same scale);
  - the CPU time of Chromium's renderer processes over that run against the batch's CPU time:
    steadier than the wall times on a machine shared with other work (it takes in the
    renderer's other threads and the few polls until the end of the run is seen);
  - how late the page's own timers fire during that run (99th percentile): how soon the page
    answers while the module runs;
  - the first load of the site from a local server to the form with Start enabled.

Each repetition goes round the scales, so that all see the machine alike; the figures are
medians, and each scale's run is also given as a ratio to the first scale's. The ratios are
given twice: of the medians, and as the median of each repetition's own ratio (its page run
against the batch run just before it, and against its page run at the first scale). This
machine's speed drifts by a third within a minute, which moves the ratio of medians; a
repetition's runs follow each other within seconds and see the same machine.

With --split, each repetition also makes one more run at each scale with Chromium's trace
events recorded, and a second table splits the main thread's time over that run: the module's
work with the page's script (the drawing and the simulation; putImageData apart), putImageData,
the browser's frames (style, layout, paint and the commit to the compositor, with the canvases
handed over in it), the main thread's other tasks and its idle time; and beside it the display
compositor's drawing, off the main thread. Tracing slows the run, so these runs are not timed
with the others.

Usage: web_bench.py [--split] SITE_DIR BATCH_PROGRAM [PHOTONS] [REPS] [SCALE,SCALE...]
"""

import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import web_test as W  # noqa: E402
from webdriver import Browser  # noqa: E402

CLOCK = '10:00:00'
TICKS = os.sysconf('SC_CLK_TCK')


def BatchSeconds(batch, photons, scale):
    """Wall and CPU seconds of the batch."""
    with tempfile.TemporaryDirectory() as work:
        used = resource.getrusage(resource.RUSAGE_CHILDREN)
        began = time.perf_counter()
        subprocess.run([batch, '--photons', str(photons), '--clock', CLOCK, '--picture',
                        os.path.join(work, 'p.png'), '--scale', str(scale)], check=True,
                       capture_output=True)
        wall = time.perf_counter() - began
        now = resource.getrusage(resource.RUSAGE_CHILDREN)
        return wall, now.ru_utime - used.ru_utime + now.ru_stime - used.ru_stime


def ProcessTree(pid):
    pids = [pid]
    try:
        for task in os.listdir('/proc/%d/task' % pid):
            with open('/proc/%d/task/%s/children' % (pid, task)) as children:
                for child in children.read().split():
                    pids += ProcessTree(int(child))
    except OSError:
        pass
    return pids


def RendererSeconds(pids):
    """CPU seconds used so far by the renderer processes among `pids`."""
    ticks = 0
    for pid in pids:
        try:
            with open('/proc/%d/cmdline' % pid) as cmdline:
                if '--type=renderer' not in cmdline.read():
                    continue
            with open('/proc/%d/stat' % pid) as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return ticks / TICKS


# The trace categories that hold the events of the split.
TRACE = 'devtools.timeline,disabled-by-default-devtools.timeline,v8,blink,cc,benchmark,viz'
START_MARK, END_MARK = 'scatrix-bench-start', 'scatrix-bench-end'


def Busy(events, thread, names, window):
    """Milliseconds of `window` (start, end in microseconds) in which the thread ran an event
    of one of `names`; nested and overlapping events are counted once."""
    spans = sorted((max(e['ts'], window[0]), min(e['ts'] + e.get('dur', 0), window[1]))
                   for e in events if e.get('ph') == 'X' and e['name'] in names and
                   (e['pid'], e['tid']) == thread)
    total, end = 0, window[0]
    for a, b in spans:
        a = max(a, end)
        if b > a:
            total += b - a
            end = b
    return total / 1000


def Split(events):
    """The traced run's time on the page's main thread and the display compositor's, in ms."""
    threads = {}
    for e in events:
        if e.get('ph') == 'M' and e.get('name') == 'thread_name':
            threads.setdefault(e['args']['name'], []).append((e['pid'], e['tid']))
    marks = {}
    for e in events:
        if e.get('name') == 'TimeStamp':
            marks[e['args']['data']['message']] = (e['ts'], (e['pid'], e['tid']))
    window = (marks[START_MARK][0], marks[END_MARK][0])
    run = (window[1] - window[0]) / 1000
    main = marks[START_MARK][1]
    busy = lambda *names: Busy(events, main, names, window)
    put = busy('Canvas2DResourceProvider::WritePixels')
    script = busy('v8.callFunction')
    frames = busy('ProxyMain::BeginMainFrame')
    tasks = busy('RunTask')
    display = sum(Busy(events, viz, ('Display::DrawAndSwap',), window)
                  for viz in threads.get('VizCompositorThread', []))
    return {'run': run, 'script': script - put, 'put': put, 'frames': frames,
            'handover': busy('Canvas2DResourceProvider::ProduceCanvasResource'),
            'other': tasks - busy('v8.callFunction', 'ProxyMain::BeginMainFrame'),
            'idle': run - tasks, 'display': display}


def OpenPage(site, photons, scale, trace=None):
    """The page in a new browser, ready to run `photons` photons."""
    browser = Browser(width=1100, height=1000, scale=scale, trace=trace)
    try:
        browser.open(site.origin + '/index.html?clock=' + CLOCK)
        W.WaitReady(browser)
        W.Type(browser, 'Text6', str(photons))
    except BaseException:
        browser.close()
        raise
    return browser


def RunToEnd(browser, photons):
    browser.click('Command1')
    W.WaitCount(browser, photons, timeout=600)
    W.WaitIdle(browser, timeout=600)


def TracedRun(site, photons, scale):
    browser = OpenPage(site, photons, scale, TRACE)
    try:
        browser.run("""
          document.getElementById('Command1').addEventListener('click', () => {
            console.timeStamp(arguments[0]);
          });
          const watch = new MutationObserver(() => {
            if (document.body.dataset.running === '0') {
              console.timeStamp(arguments[1]);
              watch.disconnect();
            }
          });
          watch.observe(document.body, {attributes: true});""", START_MARK, END_MARK)
        RunToEnd(browser, photons)
        return Split(browser.trace_events())
    finally:
        browser.close()


def PageRun(site, photons, scale):
    browser = OpenPage(site, photons, scale)
    try:
        load = browser.run("return ScatrixPage.readyAt")
        # The page's own timer: every 5 ms, how late it fired; a Start press measured in page.
        browser.run("""
          window.benchLate = [];
          let due = performance.now() + 5;
          const tick = () => {
            const now = performance.now();
            window.benchLate.push(now - due);
            due = now + 5;
            if (window.benchLate.length < 100000) window.benchTimer = setTimeout(tick, 5);
          };
          window.benchTimer = setTimeout(tick, 5);
          document.getElementById('Command1').addEventListener('click', () => {
            window.benchPressed = performance.now();
          });
          const watch = new MutationObserver(() => {
            if (document.body.dataset.running === '0' && window.benchPressed) {
              window.benchEnded = performance.now();
            }
          });
          watch.observe(document.body, {attributes: true});""")
        pids = ProcessTree(browser.driver.pid)
        cpu = RendererSeconds(pids)
        RunToEnd(browser, photons)
        cpu = RendererSeconds(pids) - cpu
        run_ms, late = browser.run("""
          clearTimeout(window.benchTimer);
          const late = window.benchLate.slice().sort((a, b) => a - b);
          return [window.benchEnded - window.benchPressed,
                  late[Math.floor(0.99 * (late.length - 1))]];""")
        return run_ms / 1000, cpu, late, load
    finally:
        browser.close()


def main(argv):
    split = '--split' in argv
    argv = [a for a in argv if a != '--split']
    if len(argv) < 3:
        print(__doc__)
        return 2
    site_dir, batch = argv[1], os.path.abspath(argv[2])
    photons = int(argv[3]) if len(argv) > 3 else 100000
    reps = int(argv[4]) if len(argv) > 4 else 3
    scales = [float(s) for s in argv[5].split(',')] if len(argv) > 5 else [1.0, 2.0]
    site = W.Site(site_dir)
    figures = {scale: {'batch': [], 'batch_cpu': [], 'page': [], 'page_cpu': [], 'late': [],
                       'load': []} for scale in scales}
    splits = {scale: [] for scale in scales}
    try:
        for _ in range(reps):
            for scale in scales:
                f = figures[scale]
                wall, cpu = BatchSeconds(batch, photons, scale)
                f['batch'].append(wall)
                f['batch_cpu'].append(cpu)
                run, cpu, late, load = PageRun(site, photons, scale)
                f['page'].append(run)
                f['page_cpu'].append(cpu)
                f['late'].append(late)
                f['load'].append(load)
                if split:
                    splits[scale].append(TracedRun(site, photons, scale))
    finally:
        site.close()
    median = {scale: {k: statistics.median(v) for k, v in f.items()}
              for scale, f in figures.items()}
    first = median[scales[0]]
    # Each repetition's own ratios, of the page to the batch and of each scale to the first.
    for scale, f in figures.items():
        median[scale]['round_batch'] = statistics.median(
            p / b for p, b in zip(f['page'], f['batch']))
        median[scale]['round_first'] = statistics.median(
            p / q for p, q in zip(f['page'], figures[scales[0]]['page']))
    rows = [
        ('scatrix-batch --picture --scale S, wall, s', lambda m: '%.2f' % m['batch']),
        ('browser, Start to end of run, s', lambda m: '%.2f' % m['page']),
        ('browser / batch (target <= 1.5 at 1)', lambda m: '%.2f' % (m['page'] / m['batch'])),
        ('  the same, median of the repetitions\' ratios', lambda m: '%.2f' % m['round_batch']),
        ('browser renderer CPU over the run / batch CPU',
         lambda m: '%.2f' % (m['page_cpu'] / m['batch_cpu'])),
        ('browser run / at scale %g (target <= 2.5 at 2)' % scales[0],
         lambda m: '%.2f' % (m['page'] / first['page'])),
        ('  the same, median of the repetitions\' ratios', lambda m: '%.2f' % m['round_first']),
        ('page timer lateness during run p99, ms (<= 50)', lambda m: '%.1f' % m['late']),
        ('first load to enabled Start, ms (< 2000)', lambda m: '%.0f' % m['load']),
    ]
    print('photons per run %d, medians of %d, %s, %d CPUs' % (
        photons, reps, time.strftime('%Y-%m-%dT%H:%MZ', time.gmtime()), os.cpu_count()))
    print()
    print('| %-50s |' % 'device scale factor S' + ''.join(' %-6g |' % s for s in scales))
    print('|' + '-' * 52 + '|' + ''.join('-' * 8 + '|' for _ in scales))
    for label, value in rows:
        print('| %-50s |' % label + ''.join(' %-6s |' % value(median[s]) for s in scales))
    if split:
        PrintSplit(splits, scales)
    return 0


def PrintSplit(splits, scales):
    median = {scale: {k: statistics.median(run[k] for run in runs) for k in runs[0]}
              for scale, runs in splits.items()}
    first = median[scales[0]]
    share = lambda m, k: '%.0f %2.0f%%' % (m[k], 100 * m[k] / m['run'])
    rows = [
        ('traced run, Start to end, ms', lambda m: '%.0f' % m['run']),
        ('main: module and page script, putImageData apart', lambda m: share(m, 'script')),
        ('main: putImageData', lambda m: share(m, 'put')),
        ('main: frames (style, layout, paint, commit)', lambda m: share(m, 'frames')),
        ('main:   of which canvases handed to compositor', lambda m: share(m, 'handover')),
        ('main: other tasks', lambda m: share(m, 'other')),
        ('main: idle', lambda m: share(m, 'idle')),
        ('display compositor drawing (other thread), ms', lambda m: '%.0f' % m['display']),
        ('module and script / at scale %g' % scales[0],
         lambda m: '%.2f' % (m['script'] / first['script'])),
    ]
    print()
    print('The main thread over a traced run, ms and share of the run, medians of %d' %
          len(splits[scales[0]]))
    print()
    print('| %-50s |' % 'device scale factor S' + ''.join(' %-8g |' % s for s in scales))
    print('|' + '-' * 52 + '|' + ''.join('-' * 10 + '|' for _ in scales))
    for label, value in rows:
        print('| %-50s |' % label + ''.join(' %-8s |' % value(median[s]) for s in scales))


if __name__ == '__main__':
    sys.exit(main(sys.argv))
