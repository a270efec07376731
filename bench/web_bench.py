#!/usr/bin/env python3
"""Browser-edition figures, side by side with scatrix-batch on this machine.

  - a run of PHOTONS photons (default 100,000) in headless Chromium, from the press of Start to
    the end of the run, against the wall time of scatrix-batch --picture for the same settings
    and clock (the same photons, drawn into the same raster);
  - how late the page's own timers fire during that run (99th percentile): how soon the page
    answers while the module runs;
  - the first load of the site from a local server to the form with Start enabled.

Usage: web_bench.py SITE_DIR BATCH_PROGRAM [PHOTONS] [REPS]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import web_test as W  # noqa: E402
from webdriver import Browser  # noqa: E402

CLOCK = '10:00:00'


def BatchSeconds(batch, photons):
    with tempfile.TemporaryDirectory() as work:
        began = time.perf_counter()
        subprocess.run([batch, '--photons', str(photons), '--clock', CLOCK, '--picture',
                        os.path.join(work, 'p.png')], check=True, capture_output=True)
        return time.perf_counter() - began


def PageRun(site, photons):
    browser = Browser(width=1100, height=1000)
    try:
        browser.open(site.origin + '/index.html?clock=' + CLOCK)
        W.WaitReady(browser)
        load = browser.run("return ScatrixPage.readyAt")
        W.Type(browser, 'Text6', str(photons))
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
        browser.click('Command1')
        W.WaitCount(browser, photons, timeout=600)
        W.WaitIdle(browser, timeout=600)
        run_ms, late = browser.run("""
          clearTimeout(window.benchTimer);
          const late = window.benchLate.slice().sort((a, b) => a - b);
          return [window.benchEnded - window.benchPressed,
                  late[Math.floor(0.99 * (late.length - 1))]];""")
        return run_ms / 1000, late, load
    finally:
        browser.close()


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    site_dir, batch = argv[1], os.path.abspath(argv[2])
    photons = int(argv[3]) if len(argv) > 3 else 100000
    reps = int(argv[4]) if len(argv) > 4 else 3
    site = W.Site(site_dir)
    try:
        batch_s, page_s, late_ms, load_ms = [], [], [], []
        for _ in range(reps):
            batch_s.append(BatchSeconds(batch, photons))
            run, late, load = PageRun(site, photons)
            page_s.append(run)
            late_ms.append(late)
            load_ms.append(load)
    finally:
        site.close()
    b, p = statistics.median(batch_s), statistics.median(page_s)
    print('photons per run                    %d (medians of %d)' % (photons, reps))
    print('scatrix-batch --picture, wall      %.2f s' % b)
    print('browser, Start to end of run       %.2f s   (%.2f x batch; target <= 2 x)' % (p, p / b))
    print('page timer lateness during run p99 %.1f ms  (target <= 50 ms)' %
          statistics.median(late_ms))
    print('first load to enabled Start        %.0f ms  (target < 2000 ms)' %
          statistics.median(load_ms))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
