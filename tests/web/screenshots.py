#!/usr/bin/env python3
"""Screenshots of the browser page, one per language, after one run of 200 photons at a fixed
clock, cropped to the form and the bar below it: OUT_DIR/page-ja.png and OUT_DIR/page-en.png.
At a device scale factor S (Chromium's --force-device-scale-factor) the screenshots hold S
device pixels a CSS pixel and are named page-ja-Sx.png and page-en-Sx.png.

Usage: screenshots.py SITE_DIR [OUT_DIR [S]]      (default OUT_DIR: docs, S: 1)
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_test as W  # noqa: E402
from webdriver import Browser  # noqa: E402


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    out = argv[2] if len(argv) > 2 else 'docs'
    scale = float(argv[3]) if len(argv) > 3 else 1.0
    suffix = '' if scale == 1 else '-%gx' % scale
    os.makedirs(out, exist_ok=True)
    site = W.Site(argv[1])
    try:
        for language in ('ja', 'en'):
            browser = Browser(width=1100, height=1000, language=language, scale=scale)
            try:
                browser.open(site.origin + '/index.html?clock=10:00:00&lang=' + language)
                W.WaitReady(browser)
                W.Type(browser, 'Text6', '200')
                browser.click('Command1')
                W.WaitCount(browser, 200)
                W.WaitIdle(browser)
                box = browser.run("""
                  const r = document.getElementById('Form2').getBoundingClientRect();
                  const bar = document.getElementById('savebar').getBoundingClientRect();
                  return [r.left, r.top, r.width, bar.bottom - r.top]
                      .map(v => Math.round(v * devicePixelRatio));""")
                with tempfile.NamedTemporaryFile(suffix='.png') as shot:
                    browser.screenshot(shot.name)
                    target = os.path.join(out, 'page-%s%s.png' % (language, suffix))
                    subprocess.run(['convert', shot.name, '-crop', '%dx%d+%d+%d' % (
                        box[2], box[3], box[0], box[1]), '+repage', target], check=True)
                print(target)
            finally:
                browser.close()
    finally:
        site.close()
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
