#!/usr/bin/env python3
"""The browser edition in headless Chromium, driven by real clicks and keystrokes.

Each case loads the site (served on a free 127.0.0.1 port, or from file://) and compares what the
page shows with scatrix-batch for the same settings and clock: the fields, and the canvases pixel
for pixel against --picture with the boxes of the text primitives (from --trace) masked, since
glyphs come from each shell's own text engine.

The accessibility cases run axe-core and Lighthouse from the folder in SCATRIX_WEB_TOOLS, by
default web-tools in the build folder of BATCH_PROGRAM, where the ctest fixture web.tools
installs them (install_tools.sh).

Usage: web_test.py SITE_DIR BATCH_PROGRAM [CASE...]      (default: every case)
"""

import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Browser, FreePort  # noqa: E402

FIELDS = ['Text%d' % i for i in range(1, 13)]
# The user coordinates of each picture's drawing area (left, top, width, height).
EXTENTS = {'Picture1': (-2500, -2500, 5000, 5000), 'Picture2': (-2500, -2000, 5000, 5000),
           'Picture3': (0, 0, 6000, 2500)}


class QuietServer(http.server.ThreadingHTTPServer):
    """Says nothing of a browser that closes a connection before its answer is sent."""

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Site:
    """A static server of one folder on 127.0.0.1 that records every request it gets."""

    def __init__(self, folder, unanswered=()):
        """`unanswered`: paths whose requests get no answer: the connection is closed."""
        self.folder = folder
        self.requests = []
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                site.requests.append(self.path)
                if self.path.split('?')[0] in unanswered:
                    self.close_connection = True
                    return
                super().do_GET()

        self.server = QuietServer(
            ('127.0.0.1', FreePort()), functools.partial(Handler, directory=folder))
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.origin = 'http://127.0.0.1:%d' % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')


class Context:
    def __init__(self, site_dir, batch, work):
        self.site_dir = site_dir
        self.batch = batch
        self.work = work
        self.catalogue = os.path.join(SOURCE, 'desktop', 'translations', 'scatrix_en.ts')
        self.tools = os.environ.get('SCATRIX_WEB_TOOLS') or os.path.join(
            os.path.dirname(batch), '..', 'web-tools')

    def tool(self, path):
        """A file of the installed accessibility checkers (node_modules/...)."""
        found = os.path.join(self.tools, 'node_modules', path)
        assert os.path.isfile(found), (
            '%s is missing: install the checkers with tests/web/install_tools.sh %s' %
            (found, self.tools))
        return found

    def run_batch(self, name, *options):
        """scatrix-batch with the options; its JSON, and the paths of its picture and trace."""
        picture = os.path.join(self.work, name + '.png')
        trace = os.path.join(self.work, name + '.trace')
        out = subprocess.run([self.batch, *options, '--picture', picture, '--trace', trace],
                             check=True, capture_output=True, text=True,
                             env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
        return json.loads(out.stdout), picture, trace


def Fields(browser):
    return browser.run("return %s.map(id => document.getElementById(id).value)" %
                       json.dumps(FIELDS))


def WaitReady(browser):
    browser.wait_for("return document.body.dataset.state === 'ready'", 30, 'the form')


def WaitIdle(browser, timeout=120):
    browser.wait_for("return document.body.dataset.running === '0' && "
                     "document.body.dataset.state === 'ready'", timeout, 'the run to end')


def Count(browser, field='Text5'):
    return int(browser.run("return document.getElementById(arguments[0]).value", field) or 0)


def WaitCount(browser, at_least, timeout=60):
    browser.wait_for("return Number(document.getElementById('Text5').value) >= %d" % at_least,
                     timeout, 'Text5 >= %d' % at_least)


def Type(browser, field, text):
    browser.select_all_and_type(field, text)


def CanvasPixels(browser, picture):
    """RGB bytes of a canvas and its place in the form in device pixels (left, top, width,
    height). The canvas must be shown at exactly its own pixels."""
    got = browser.run("""
      const canvas = document.getElementById(arguments[0]);
      const form = document.getElementById('Form2').getBoundingClientRect();
      const box = canvas.getBoundingClientRect();
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let s = '';
      for (let i = 0; i < data.length; i += 4) {
        s += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
      }
      const ratio = devicePixelRatio;
      return [btoa(s), Math.round((box.left - form.left) * ratio),
              Math.round((box.top - form.top) * ratio), canvas.width, canvas.height,
              box.width * ratio, box.height * ratio];""", picture)
    data, left, top, width, height, shown_width, shown_height = got
    # Layout keeps sizes to 1/64 of a CSS pixel.
    assert abs(shown_width - width) < 1 / 32 and abs(shown_height - height) < 1 / 32, (
        'canvas scaled: shown at %s x %s device pixels for %d x %d' % (
            shown_width, shown_height, width, height))
    return base64.b64decode(data), (left, top, width, height)


def PngCrop(path, box):
    left, top, width, height = box
    out = subprocess.run(['convert', path, '-crop', '%dx%d+%d+%d' % (width, height, left, top),
                          '-depth', '8', 'rgb:-'], check=True, capture_output=True)
    return out.stdout


def TextMasks(trace, picture, width, height, scale):
    """Device pixel boxes of the text primitives drawn on a picture (generous: glyphs differ)."""
    ul, ut, uw, uh = EXTENTS[picture]
    masks = []
    with open(trace) as lines:
        for line in lines:
            primitive = json.loads(line)
            if primitive['surface'] != picture or primitive['op'] != 'Text':
                continue
            x, y = primitive['args']
            px = (x - ul) * (width / uw)
            py = (y - ut) * (height / uh)
            # Below 1 the toolkit draws texts as at 1, where they begin at px / scale.
            reach = max(scale, 1)
            masks.append((px - 2 * reach, py - 2 * reach,
                          px * reach / scale + (13 * len(primitive['text']) + 6) * reach,
                          py * reach / scale + 26 * reach))
    return masks


def ComparePictures(browser, trace, png, scale=1):
    """The canvases against the batch picture drawn at `scale`, outside the texts' boxes."""
    for picture in ('Picture1', 'Picture2', 'Picture3'):
        got, box = CanvasPixels(browser, picture)
        want = PngCrop(png, box)
        assert len(got) == len(want), '%s: %d bytes, %d expected' % (picture, len(got), len(want))
        width, height = box[2], box[3]
        masks = TextMasks(trace, picture, width, height, scale)
        differing = []
        for i in range(0, len(got), 3):
            if got[i:i + 3] == want[i:i + 3]:
                continue
            x, y = (i // 3) % width, (i // 3) // width
            if any(l <= x <= r and t <= y <= b for l, t, r, b in masks):
                continue
            differing.append((x, y, got[i:i + 3].hex(), want[i:i + 3].hex()))
        assert not differing, '%s: %d pixels differ from the batch picture, first %s' % (
            picture, len(differing), differing[:8])


def PngPixels(path):
    """RGB bytes of a PNG file, and its width and height."""
    size = subprocess.run(['identify', '-format', '%w %h', path], check=True,
                          capture_output=True, text=True).stdout.split()
    out = subprocess.run(['convert', path, '-depth', '8', 'rgb:-'], check=True,
                         capture_output=True)
    return out.stdout, int(size[0]), int(size[1])


def CompareSavedPictures(browser, trace, saved, png, scale=1):
    """The page's saved pictures against the batch's --picture drawn at `scale`, pixel for pixel
    over the whole image (the face, the borders), the boxes of the text primitives on each
    picture masked."""
    got, width, height = PngPixels(saved)
    want, want_width, want_height = PngPixels(png)
    assert (width, height) == (want_width, want_height), ((width, height),
                                                          (want_width, want_height))
    masks = []
    for picture in ('Picture1', 'Picture2', 'Picture3'):
        _, (left, top, w, h) = CanvasPixels(browser, picture)
        masks += [(l + left, t + top, r + left, b + top)
                  for l, t, r, b in TextMasks(trace, picture, w, h, scale)]
    differing = []
    for i in range(0, len(got), 3):
        if got[i:i + 3] == want[i:i + 3]:
            continue
        x, y = (i // 3) % width, (i // 3) // width
        if not any(l <= x <= r and t <= y <= b for l, t, r, b in masks):
            differing.append((x, y, got[i:i + 3].hex(), want[i:i + 3].hex()))
    assert not differing, '%d pixels differ from the batch picture, first %s' % (
        len(differing), differing[:8])


def NoOutsideRequests(browser, origin):
    names = browser.run("return performance.getEntriesByType('resource').map(e => e.name)"
                        ".concat([location.href])")
    outside = [n for n in names if not (n.startswith(origin + '/') or n.startswith('data:'))]
    assert not outside, 'requests outside the origin: %s' % outside


# --- cases ---------------------------------------------------------------------------------

def test_defaults_on_load(ctx, browser, site):
    browser.open(site.origin + '/index.html?lang=ja')
    WaitReady(browser)
    want, _, _ = ctx.run_batch('defaults', '--runs', '0', '--clock', '10:00:00')
    assert Fields(browser) == [want['fields'][f] for f in FIELDS], Fields(browser)
    checks = browser.run("return [Check1.checked, Check2.checked]")
    assert checks == [False, True], checks
    captions = browser.run("return ['Command1', 'Command3', 'Command2', 'Label5']"
                           ".map(id => document.getElementById(id).textContent)")
    assert captions == ['Start', 'Clear', 'Exit', '照 射 条 件'], captions
    assert browser.run("return document.title").strip().startswith('Scatrix')
    NoOutsideRequests(browser, site.origin)
    assert all(r.split('?')[0] in ('/index.html', '/page.css', '/translations.js',
                                   '/event_kinds.js', '/page.js', '/phantom_fill.png',
                                   '/loader.js', '/scatrix.js', '/material.dat', '/scatrix.svg',
                                   '/manifest.webmanifest', '/scatrix-192.png',
                                   '/scatrix-512.png', '/service_worker.js')
               for r in site.requests), \
        site.requests


CAPTIONS = """return Array.from(document.querySelectorAll('#Form2 [id]'))
  .map(e => [e.id, e.textContent, e.title || (e.parentElement && e.parentElement.title) || ''])"""


def test_english_page(ctx, browser, site):
    """The same captions as the window's English catalogue, looked up by the Japanese ones."""
    import xml.etree.ElementTree as ElementTree
    catalogue = {m.findtext('source'): m.findtext('translation') for m in ElementTree.parse(
        ctx.catalogue).getroot().iter('message')}
    browser.open(site.origin + '/index.html?lang=ja')
    WaitReady(browser)
    japanese = browser.run(CAPTIONS)
    browser.open(site.origin + '/index.html?lang=en')
    WaitReady(browser)
    english = browser.run(CAPTIONS)
    assert [row[0] for row in english] == [row[0] for row in japanese]
    translated = 0
    for (name, ja_text, ja_tip), (_, en_text, en_tip) in zip(japanese, english):
        for ja, en in ((ja_text, en_text), (ja_tip, en_tip)):
            if ja in catalogue:
                assert en == catalogue[ja], (name, ja, en, catalogue[ja])
                translated += 1
            assert not any('\u3040' <= ch <= '\u30ff' or '\u4e00' <= ch <= '\u9fff'
                           for ch in en), (name, en)
    assert translated >= 30, translated
    # The longer English captions end before the fields of their rows instead of running into
    # them.
    overlaps = browser.run("""
      const boxes = sel => Array.from(document.querySelectorAll(sel))
          .map(e => [e.id, e.getBoundingClientRect()]);
      const out = [];
      for (const [label, a] of boxes('#Form2 .label'))
        for (const [field, b] of boxes('#Form2 .field'))
          if (a.left < b.right && b.left < a.right && b.top < (a.top + a.bottom) / 2 &&
              (a.top + a.bottom) / 2 < b.bottom)
            out.push([label, field]);
      return out;""")
    assert not overlaps, overlaps
    # A refused Start is told in English.
    Type(browser, 'Text1', '3')
    browser.click('Command1')
    browser.wait_for("return !document.getElementById('report').hidden", 30, 'the report')
    report = browser.run("return document.getElementById('report-text').textContent")
    assert 'kV' in report and not any('\u3040' <= ch <= '\u30ff' for ch in report), report


def test_tab_order(ctx, browser, site):
    """Tab goes through the conditions as they are read, then the run's controls; never into a
    counter."""
    browser.open(site.origin + '/index.html')
    WaitReady(browser)
    browser.click('Text1')
    visited = ['Text1']
    for _ in range(10):
        browser.keys('\ue004')
        visited.append(browser.run("return document.activeElement.id"))
    assert visited[:6] == ['Text1', 'Text2', 'Text3', 'Text4', 'Text11', 'Text6'], visited
    assert visited[6:] == ['Check1', 'Command1', 'Command3', 'Command2', 'Check2'], visited


def test_small_screen_scales_form(ctx, browser, site):
    browser.set_window(1366, 768)
    browser.open(site.origin + '/index.html')
    WaitReady(browser)
    fits = browser.run("""
      const box = document.getElementById('Form2').getBoundingClientRect();
      return [box.right <= innerWidth + 0.5, box.bottom <= innerHeight + 0.5, box.width,
              innerHeight];""")
    assert fits[0] and fits[1], fits
    assert fits[2] < 856, 'the form was not scaled: %s' % fits


# The rectangles of the form's controls and of the report box, and the visible viewport
# (left, top, right, bottom in the layout viewport's coordinates).
RECTANGLES = """
  const box = e => {
    const r = e.getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom];
  };
  const v = visualViewport;
  const report = document.querySelector('[role=alertdialog]:not([hidden])');
  return {controls: Array.from(document.querySelectorAll('#Form2 > *'))
              .map(e => [e.id || e.className, box(e)]),
          report: report && box(report),
          view: [v.offsetLeft, v.offsetTop, v.offsetLeft + v.width, v.offsetTop + v.height]};"""


def Inside(box, view):
    return (box[0] >= view[0] - 0.5 and box[1] >= view[1] - 0.5 and box[2] <= view[2] + 0.5 and
            box[3] <= view[3] + 0.5)


def Overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def CoveredControls(rectangles):
    """The fields, boxes and buttons that the report box lies over."""
    return [name for name, box in rectangles['controls']
            if name.startswith(('Text', 'Command', 'Check')) and Overlap(box, rectangles['report'])]


def test_phone_and_tablet_fit(ctx, browser, site):
    """On a touch screen narrower than the form, every control lies in the visible viewport, and
    the report of a Start refused by taps covers none of the controls."""
    for metrics in ((768, 1024, 2), (360, 640, 3), (640, 360, 3)):
        touch = Browser(mobile=metrics)
        try:
            touch.open(site.origin + '/index.html')
            WaitReady(touch)
            rectangles = touch.run(RECTANGLES)
            outside = [(name, box) for name, box in rectangles['controls']
                       if not Inside(box, rectangles['view'])]
            assert not outside, (metrics, rectangles['view'], outside)
            touch.select_all_and_type('Text1', '3', 'touch')
            touch.click('Command1', 'touch')
            touch.wait_for("return !document.getElementById('report').hidden", 30, 'the report')
            rectangles = touch.run(RECTANGLES)
            assert Inside(rectangles['report'], rectangles['view']), (metrics, rectangles)
            assert not CoveredControls(rectangles), (metrics, rectangles['report'],
                                                     CoveredControls(rectangles))
        finally:
            touch.close()


def test_start_again_by_mouse_and_touch(ctx, browser, site):
    """After Exit, "Start again" loads the page again at a real mouse click and at a tap."""
    touch = Browser(mobile=(768, 1024, 2))
    try:
        for each, pointer in ((browser, 'mouse'), (touch, 'touch')):
            each.open(site.origin + '/index.html')
            WaitReady(each)
            each.click('Command2', pointer)
            each.wait_for("return document.body.dataset.state === 'ended'", 30, 'the end')
            each.run("window.beforeReload = true")
            each.click('Reload', pointer)
            each.wait_for("return window.beforeReload === undefined && "
                          "document.body.dataset.state === 'ready'", 30,
                          'the page loaded again by a %s' % pointer)
    finally:
        touch.close()


def test_refusal_reports(ctx, browser, site):
    """Refused Starts in quick succession show one report that counts them, over none of the
    controls; it is named by its text, Escape or OK closes it, and the focus goes back to
    Start."""
    browser.open(site.origin + '/index.html?lang=en')
    WaitReady(browser)
    Type(browser, 'Text1', '3')
    browser.click('Command1', count=30)
    browser.wait_for("return Array.from(document.querySelectorAll('[role=alertdialog]'))"
                     ".filter(e => !e.hidden).map(e => e.textContent.includes('(30 times)'))"
                     ".join() === 'true'", 30, 'one report, of 30 refusals')
    shown = browser.run("""
      const text = id => document.getElementById(id).textContent;
      return Array.from(document.querySelectorAll('[role=alertdialog]')).filter(e => !e.hidden)
          .map(e => [text(e.getAttribute('aria-labelledby')),
                     text(e.getAttribute('aria-describedby'))]);""")
    assert len(shown) == 1 and 'kV' in shown[0][0] and shown[0][1] == shown[0][0], shown
    rectangles = browser.run(RECTANGLES)
    assert Inside(rectangles['report'], rectangles['view']), rectangles
    assert not CoveredControls(rectangles), (rectangles['report'], CoveredControls(rectangles))
    # Escape closes the report; the focus is back on Start, and Tab goes on from there.
    browser.keys('\ue00c')
    assert browser.run("return document.getElementById('report').hidden")
    assert browser.run("return document.activeElement.id") == 'Command1'
    browser.keys('\ue004')
    assert browser.run("return document.activeElement.id") == 'Command3'
    # Start pressed by the keyboard: its report takes the focus, Enter on OK gives it back.
    browser.chord('\ue008', '\ue004')
    assert browser.run("return document.activeElement.id") == 'Command1'
    browser.keys('\ue007')
    browser.wait_for("return !document.getElementById('report').hidden", 30, 'the report')
    assert browser.run("return document.activeElement.id") == 'report-ok'
    assert browser.run("return document.getElementById('report-repeats').hidden")
    browser.keys('\ue007')
    assert browser.run("return document.getElementById('report').hidden")
    assert browser.run("return document.activeElement.id") == 'Command1'


# What assistive technology is told of each control (Chromium's accessibility tree): role, then
# name and description in Japanese and in English. A field is named by its caption and described
# by its unit (the counters' English units are blank).
ACCESSIBLE = [
    ('Text1', 'textbox', ('Ｘ線管電圧', 'kV'), ('Tube voltage', 'kV')),
    ('Text2', 'textbox', ('固有ろ過', 'mmAL'), ('Inherent', 'mmAl')),
    ('Text3', 'textbox', ('ALフィルタ', 'mmAL'), ('Al filter', 'mmAl')),
    ('Text4', 'textbox', ('銅フィルタ', 'mmCu'), ('Cu filter', 'mmCu')),
    ('Text11', 'textbox', ('被照射体厚', 'cm'), ('Thickness', 'cm')),
    ('Text6', 'textbox', ('１回の 入射光子数', '個'), ('Photons per run', '')),
    ('Text5', 'textbox', ('入射光子総数', '個'), ('Photons in all', '')),
    ('Text7', 'textbox', ('光電効果', '回'), ('Photoelectric', '')),
    ('Text8', 'textbox', ('干渉性散乱', '回'), ('Coherent', '')),
    ('Text9', 'textbox', ('非干渉性散乱', '回'), ('Incoherent', '')),
    ('Text10', 'textbox', ('透過１次光子', '個'), ('Primaries out', '')),
    ('Text12', 'textbox', ('入射Ｘ線スペクトル', 'keV'), ('Incident X-ray spectrum', 'keV')),
    ('Picture1', 'image', ('平面投影図', ''), ('Plan view', '')),
    ('Picture2', 'image', ('側面投影図', ''), ('Side view', '')),
    ('Picture3', 'image', ('入射Ｘ線スペクトル', ''), ('Incident X-ray spectrum', '')),
    ('Check1', 'checkbox', ('Slow', ''), ('Slow', '')),
    ('Check2', 'checkbox', ('ファントムの塗りつぶし', ''), ('Fill the phantom', '')),
    ('Command1', 'button', ('Start', ''), ('Start', '')),
    ('Command3', 'button', ('Clear', ''), ('Clear', '')),
    ('Command2', 'button', ('Exit', ''), ('Exit', '')),
]


def Accessible(browser, selector):
    """The role, name and description that Chromium's accessibility tree gives the element (None
    when the tree leaves it out)."""
    root = browser.cdp('DOM.getDocument', {'depth': 0})['root']['nodeId']
    node = browser.cdp('DOM.querySelector', {'nodeId': root, 'selector': selector})['nodeId']
    ax = browser.cdp('Accessibility.getPartialAXTree',
                     {'nodeId': node, 'fetchRelatives': False})['nodes'][0]
    if ax.get('ignored'):
        return None
    text = lambda key: ((ax.get(key) or {}).get('value') or '').strip()
    return text('role'), text('name'), text('description')


def test_accessible_page(ctx, browser, site):
    """In both languages: every field named by its caption and described by its unit, the
    counters still editable, the canvases images named by their captions, one main landmark
    with a level-one heading, no tab index above 0, the page's language and description."""
    for language, column in (('ja', 2), ('en', 3)):
        browser.open(site.origin + '/index.html?lang=' + language)
        WaitReady(browser)
        page = browser.run("""
          const description = document.querySelector('meta[name=description]');
          return {lang: document.documentElement.lang, description: description.content,
                  mains: document.querySelectorAll('main, [role=main]').length,
                  headings: Array.from(document.querySelectorAll('h1')).map(h => h.textContent),
                  inMain: document.querySelector('main').contains(document.getElementById('Form2')),
                  tabbing: Array.from(document.querySelectorAll('[tabindex]'))
                               .filter(e => e.tabIndex > 0).map(e => e.id),
                  locked: Array.from(document.querySelectorAll('#Form2 input[type=text]'))
                              .filter(e => e.readOnly || e.disabled).map(e => e.id)};""")
        assert page['lang'] == language, page
        assert len(page['description']) > 40, page
        assert Japanese(page['description']) == (language == 'ja'), page
        assert page['mains'] == 1 and page['inMain'], page
        assert len(page['headings']) == 1 and 'Scatrix' in page['headings'][0], page
        assert Japanese(page['headings'][0]) == (language == 'ja'), page
        assert Accessible(browser, 'h1')[0] == 'heading', Accessible(browser, 'h1')
        assert not page['tabbing'] and not page['locked'], page
        wrong = []
        for row in ACCESSIBLE:
            want = (row[1],) + row[column]
            got = Accessible(browser, '#' + row[0])
            if got != want:
                wrong.append((row[0], got, want))
        assert not wrong, (language, wrong)
        # The phantom-fill picture only shows what its check box says.
        assert Accessible(browser, '#Picture4') is None


def Axe(ctx, browser, where):
    """axe-core run over the page as it stands: its critical and serious violations, as
    (rule, impact, [element]). The two legend chips whose text keeps the track colours on dark
    grey (red 2.59:1, magenta 3.31:1, below 4.5:1) are taken out of the contrast rule, and only
    of it: the teachers' guide says what they mean."""
    with open(ctx.tool('axe-core/axe.min.js'), encoding='utf-8') as source:
        browser.run(source.read())
    found = browser.run_async("""
      const done = arguments[arguments.length - 1];
      axe.run(document, {resultTypes: ['violations']}).then(
          r => done(r.violations.map(v => [v.id, v.impact, v.nodes.map(n => n.target.join(' '))])),
          e => done([['axe failed', String(e), []]]));""")
    print('  axe, %s: %s' % (where, ', '.join('%s %s (%d)' % (rule, impact, len(nodes))
                                             for rule, impact, nodes in found) or 'nothing'))
    chips = {'#Label15', '#Label18'}
    kept = []
    for rule, impact, nodes in found:
        if rule == 'color-contrast':
            nodes = [node for node in nodes if node not in chips]
        if impact in ('critical', 'serious') and nodes:
            kept.append((rule, impact, nodes))
    return kept


def test_axe_checks(ctx, browser, site):
    """axe-core finds no critical or serious fault in either language: with the form, with a
    report shown, and after Exit."""
    for language in ('ja', 'en'):
        browser.open(site.origin + '/index.html?lang=' + language)
        WaitReady(browser)
        found = Axe(ctx, browser, language + ', the form')
        Type(browser, 'Text1', '3')
        browser.click('Command1')
        browser.wait_for("return !document.getElementById('report').hidden", 30, 'the report')
        found += Axe(ctx, browser, language + ', a report shown')
        browser.click('Command2')
        browser.wait_for("return document.body.dataset.state === 'ended'", 30, 'the end')
        found += Axe(ctx, browser, language + ', after Exit')
        assert not found, (language, found)


def Lighthouse(ctx, url, preset):
    """Lighthouse's accessibility audit of the page in its own headless Chromium: the score and
    the failed audits, as {audit: [element]}."""
    flags = '--headless=new --disable-gpu' + (' --no-sandbox' if os.geteuid() == 0 else '')
    command = ['node', ctx.tool('lighthouse/cli/index.js'), url, '--only-categories=accessibility',
               '--output=json', '--output-path=stdout', '--quiet', '--chrome-flags=' + flags]
    if preset == 'desktop':
        command.append('--preset=desktop')
    out = subprocess.run(command, check=True, capture_output=True, text=True, timeout=300,
                         env=dict(os.environ, CHROME_PATH='/usr/bin/chromium'))
    report = json.loads(out.stdout)
    category = report['categories']['accessibility']
    failed = {}
    for ref in category['auditRefs']:
        audit = report['audits'][ref['id']]
        if audit['scoreDisplayMode'] in ('binary', 'numeric') and audit['score'] < 1:
            items = (audit.get('details') or {}).get('items') or []
            failed[ref['id']] = sorted(i['node']['selector'].split(' > ')[-1] for i in items)
    return category['score'], failed


def test_lighthouse(ctx, browser, site):
    """Lighthouse's accessibility score is at least 95 on a desktop in both languages, failing
    only the contrast of the two legend chips (see Axe). On a phone the form is scaled down to
    the screen's width, so its fields are smaller than tap targets should be: that and the chips
    are all it fails there."""
    for preset, language, allowed in (('desktop', 'ja', ()), ('desktop', 'en', ()),
                                      ('mobile', 'en', ('target-size',))):
        score, failed = Lighthouse(ctx, site.origin + '/index.html?lang=' + language, preset)
        print('  Lighthouse %s, %s: accessibility %d, failed %s' % (
            preset, language, round(score * 100), failed or 'nothing'))
        chips = failed.pop('color-contrast', [])
        assert set(chips) <= {'div#Label15', 'div#Label18'}, (preset, language, chips)
        assert set(failed) <= set(allowed), (preset, language, failed)
        if preset == 'desktop':
            assert score >= 0.95, (preset, language, score, failed)


def WaitControlled(browser):
    browser.wait_for("return navigator.serviceWorker.controller !== null", 60,
                     'the service worker to control the page')


def Caches(browser):
    return browser.run_async("caches.keys().then(arguments[arguments.length - 1])")


def Reload(browser, url):
    browser.run("window.beforeReload = true")
    browser.open(url)
    browser.wait_for("return window.beforeReload === undefined && "
                     "document.body.dataset.state === 'ready'", 30, 'the page loaded again')


def test_offline_reload(ctx, browser, site):
    """A page served once can be installed as an app, and opens again with the server gone and
    the network off, and runs: the same fields as scatrix-batch."""
    own = Site(ctx.site_dir)
    url = own.origin + '/index.html?clock=07:30:00&lang=en'
    try:
        browser.open(url)
        WaitReady(browser)
        WaitControlled(browser)
        manifest = browser.cdp('Page.getAppManifest')
        assert manifest['url'] == own.origin + '/manifest.webmanifest', manifest
        assert not manifest['errors'], manifest['errors']
        installable = browser.cdp('Page.getInstallabilityErrors')['installabilityErrors']
        assert not installable, installable
    finally:
        own.close()
    browser.cdp('Network.emulateNetworkConditions', {'offline': True, 'latency': 0,
                                                     'downloadThroughput': -1,
                                                     'uploadThroughput': -1})
    Reload(browser, url)
    assert browser.run("return navigator.onLine") is False
    Type(browser, 'Text6', '300')
    browser.click('Command1')
    WaitCount(browser, 300)
    WaitIdle(browser)
    want, _, _ = ctx.run_batch('offline', '--photons', '300', '--clock', '07:30:00')
    assert Fields(browser) == [want['fields'][f] for f in FIELDS], Fields(browser)
    errors = [e for e in browser.console() if e['level'] == 'SEVERE']
    assert not errors, errors


def test_worker_updates(ctx, browser, site):
    """A changed site gives a new service worker: the next visit fills a new cache and deletes
    the old one, and the visit after shows the changed files."""
    copy = os.path.join(ctx.work, 'changed-site')
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(ctx.site_dir, copy)
    own = Site(copy)
    url = own.origin + '/index.html'
    try:
        browser.open(url)
        WaitReady(browser)
        WaitControlled(browser)
        first = Caches(browser)
        assert len(first) == 1 and first[0].startswith('scatrix-'), first
        with open(os.path.join(copy, 'page.css'), 'a') as css:
            css.write('\n#notice { --changed: 1; }\n')
        subprocess.run([sys.executable, os.path.join(SOURCE, 'web', 'make_service_worker.py'),
                        os.path.join(SOURCE, 'web', 'page', 'service_worker.js'), copy]
                       + sorted(os.listdir(copy)), check=True)
        Reload(browser, url)
        deadline = time.time() + 60
        while True:
            names = Caches(browser)
            if len(names) == 1 and names != first:
                break
            assert time.time() < deadline, ('the caches after the change', first, names)
            time.sleep(0.1)
        Reload(browser, url)
        changed = browser.run("return getComputedStyle(document.getElementById('notice'))"
                              ".getPropertyValue('--changed').trim()")
        assert changed == '1', changed
    finally:
        own.close()


def test_data_file_from_server_first(ctx, browser, site):
    """With the service worker in control, the page still reads the server's data file: one
    replaced on the server takes effect at the next visit."""
    copy = os.path.join(ctx.work, 'replaced-data-site')
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(ctx.site_dir, copy)
    own = Site(copy)
    try:
        browser.open(own.origin + '/index.html?lang=en')
        WaitReady(browser)
        WaitControlled(browser)
        with open(os.path.join(copy, 'material.dat'), 'r+b') as data:
            data.truncate(3000)
        browser.open(own.origin + '/index.html?lang=en')
        browser.wait_for("return document.body.dataset.state === 'refused'", 30, 'the refusal')
        assert browser.run("return navigator.serviceWorker.controller !== null")
    finally:
        own.close()


def test_sharp_at_scale_2(ctx, browser, site):
    """On a 2x screen each picture holds two device pixels per CSS pixel, drawn by the raster."""
    sharp = Browser(width=1100, height=1000, scale=2)
    try:
        sharp.open(site.origin + '/index.html?clock=10:00:00')
        WaitReady(sharp)
        sizes = sharp.run("""return ['Picture1', 'Picture2', 'Picture3'].map(id => {
            const c = document.getElementById(id);
            return [c.width, c.height, c.clientWidth, c.clientHeight, devicePixelRatio]; });""")
    finally:
        sharp.close()
    for width, height, css_width, css_height, ratio in sizes:
        assert ratio == 2 and (width, height) == (2 * css_width, 2 * css_height), sizes


RUN_CLOCK = '09:15:30,09:15:31'


def RunAsBatchDoes(browser):
    """A run of 400 photons at 80 kV through a 15 cm phantom, not filled."""
    Type(browser, 'Text1', '80')
    Type(browser, 'Text6', '400')
    Type(browser, 'Text11', '15x')
    browser.click('Check2')
    browser.click('Command1')
    WaitCount(browser, 400)
    WaitIdle(browser)


def BatchOfTheRun(ctx, name, *options):
    return ctx.run_batch(name, '--kv', '80', '--photons', '400', '--thickness', '15x',
                         '--fill', '0', '--clock', RUN_CLOCK, *options)


def test_run_equals_batch(ctx, browser, site):
    browser.open(site.origin + '/index.html?clock=' + RUN_CLOCK)
    WaitReady(browser)
    RunAsBatchDoes(browser)
    want, png, trace = BatchOfTheRun(ctx, 'run')
    assert Fields(browser) == [want['fields'][f] for f in FIELDS], (
        Fields(browser), want['fields'])
    ComparePictures(browser, trace, png)
    NoOutsideRequests(browser, site.origin)


def test_run_at_scale_2_equals_batch_scale_2(ctx, browser, site):
    """On a 2x screen the canvases are the batch picture of --scale 2, pixel for pixel, and so
    are the pictures saved."""
    folder = os.path.join(ctx.work, 'downloads-2x')
    os.makedirs(folder, exist_ok=True)
    sharp = Browser(width=1100, height=1000, scale=2, downloads=folder)
    try:
        sharp.open(site.origin + '/index.html?clock=' + RUN_CLOCK)
        WaitReady(sharp)
        RunAsBatchDoes(sharp)
        _, png, trace = BatchOfTheRun(ctx, 'run-2x', '--scale', '2')
        ComparePictures(sharp, trace, png, 2)
        saved, = Saved(sharp, folder, 'SavePictures', ['scatrix-pictures.png'])
        CompareSavedPictures(sharp, trace, saved, png, 2)
    finally:
        sharp.close()


def ShownPixels(browser, path, picture):
    """The RGB bytes that the screenshot at `path` shows where the canvas lies."""
    box = browser.run("""
      const r = document.getElementById(arguments[0]).getBoundingClientRect();
      return [r.left, r.top, r.width, r.height].map(v => v * devicePixelRatio);""", picture)
    left, top, width, height = (round(v) for v in box)
    return PngCrop(path, (left, top, width, height)), width, height


def GreyRuns(pixels, width, height, row=None, column=None):
    """The runs of the chart's grid grey (#808080) along a row or down a column."""
    at = [(x, row) for x in range(width)] if column is None else [(column, y) for y in range(height)]
    runs, inside = 0, False
    for x, y in at:
        grey = pixels[3 * (y * width + x):3 * (y * width + x) + 3] == b'\x80\x80\x80'
        runs += grey and not inside
        inside = grey
    return runs


def test_fitted_form_draws_at_its_device_pixels(ctx, browser, site):
    """A form scaled down to fit a 1366 x 657 viewport (0.842 with the bar below it) draws its
    pictures at that ratio, each canvas pixel a device pixel of the screen: the canvases are
    scatrix-batch's pictures at that ratio, the screen shows them pixel for pixel, and every
    grid line of the chart is there."""
    browser.open(site.origin + '/index.html?clock=' + RUN_CLOCK)
    WaitReady(browser)
    chrome = browser.run("return outerHeight - innerHeight")
    browser.set_window(1366, 657 + chrome)
    browser.open(site.origin + '/index.html?clock=' + RUN_CLOCK)
    WaitReady(browser)
    ratio, fit = browser.run("""
      const room = document.documentElement;
      const height = 743 + document.getElementById('savebar').offsetHeight;
      return [ScatrixPage.pictureRatio,
              devicePixelRatio * Math.min(1, room.clientWidth / 856, room.clientHeight / height)];""")
    assert abs(ratio - fit) < 1e-12 and 0.83 < ratio < 0.85, (ratio, fit)
    RunAsBatchDoes(browser)
    small_scales = os.path.join(os.path.dirname(ctx.batch), 'scatrix-batch-small-scales')
    _, png, trace = Context(ctx.site_dir, small_scales, ctx.work).run_batch(
        'run-fitted', '--kv', '80', '--photons', '400', '--thickness', '15x', '--fill', '0',
        '--clock', RUN_CLOCK, '--scale', repr(ratio))
    ComparePictures(browser, trace, png, ratio)
    screen = os.path.join(ctx.work, 'fitted.png')
    browser.screenshot(screen)
    for picture in ('Picture1', 'Picture2', 'Picture3'):
        shown, width, height = ShownPixels(browser, screen, picture)
        drawn, _ = CanvasPixels(browser, picture)
        differing = sum(shown[i:i + 3] != drawn[i:i + 3] for i in range(0, len(drawn), 3))
        assert len(shown) == len(drawn) and not differing, (
            '%s: %d of its pixels shown otherwise on the screen' % (picture, differing))
        if picture == 'Picture3':
            # Across the plot above the bars, and down it right of them (user x 5350).
            vertical = GreyRuns(shown, width, height, row=int(1000 / 2500 * height))
            horizontal = GreyRuns(shown, width, height, column=int(5350 / 6000 * width))
            assert (vertical, horizontal) == (14, 9), (
                'grid lines shown: %d of 14 down, %d of 9 across' % (vertical, horizontal))
    # A later resize keeps the pictures' pixels, which the browser then scales smoothly.
    browser.set_window(1100, 1000)
    browser.wait_for("return document.getElementById('Picture1').style.imageRendering === "
                     "'auto'", 30, 'the canvases scaled smoothly')
    assert browser.run("return ScatrixPage.pictureRatio") == ratio


def test_nested_start_clear_and_answers(ctx, browser, site):
    browser.open(site.origin + '/index.html?clock=11:00:00')
    WaitReady(browser)
    Type(browser, 'Text6', '600000')
    # A Start pressed during a run runs a whole nested run; the outer one then finishes its own.
    browser.click('Command1')
    WaitCount(browser, 100)
    browser.click('Command1')
    browser.wait_for("return ScatrixPage.deepestRun >= 2", 30, 'the nested run')
    # The page's own script answers while the module runs.
    before = Count(browser)
    frames = browser.run_async("""
      const done = arguments[arguments.length - 1];
      const begun = performance.now();
      requestAnimationFrame(() => requestAnimationFrame(() => done([performance.now() - begun,
          document.body.dataset.running])));""")
    assert frames[1] != '0', 'the run ended before the page was asked'
    WaitCount(browser, before + 1)
    WaitIdle(browser)
    assert Count(browser) == 1200000, Fields(browser)
    # Clear during a run wipes the counters and the run goes on counting from zero.
    browser.click('Command1')
    WaitCount(browser, 1200100)
    browser.click('Command3')
    WaitIdle(browser)
    total = Count(browser)
    assert 0 < total < 600000, total
    counted = sum(Count(browser, f) for f in ('Text7', 'Text8', 'Text9', 'Text10'))
    assert counted > 0


def test_field_edit_during_run(ctx, browser, site):
    """An edit during a run waits for the next read: the run keeps its count, a nested Start
    reads the new one."""
    browser.open(site.origin + '/index.html?clock=13:00:00')
    WaitReady(browser)
    Type(browser, 'Text6', '600000')
    browser.click('Command1')
    WaitCount(browser, 100)
    Type(browser, 'Text6', '300')
    assert document_running(browser) == '1'
    browser.click('Command1')
    WaitIdle(browser)
    assert Count(browser) == 600300, Fields(browser)


def document_running(browser):
    return browser.run("return document.body.dataset.running")


def test_exit_during_nested_runs(ctx, browser, site):
    browser.open(site.origin + '/index.html?clock=12:00:00')
    WaitReady(browser)
    Type(browser, 'Text6', '1000000')
    browser.click('Command1')
    WaitCount(browser, 100)
    # More presses of Start than the nesting bound, all queued while the run works.
    browser.click('Command1', count=210)
    browser.wait_for("return ScatrixPage.deepestRun >= 200", 60, '200 nested runs')
    browser.wait_for("return !document.getElementById('report').hidden", 30, 'the report')
    report = browser.run("return document.getElementById('report-text').textContent")
    assert '200' in report, report
    assert browser.run("return ScatrixPage.deepestRun") == 200
    saved, stack = browser.run("return [ScatrixPage.saveAreaBytes, ScatrixPage.stackBytes]")
    print('  at 200 nested runs: %d bytes of the save area, %d of the stack' % (saved, stack))
    browser.click('Command2')
    browser.wait_for("return document.body.dataset.state === 'ended'", 30, 'the end')
    assert document_running(browser) == '0'
    assert browser.run("return document.getElementById('Form2').hidden")
    assert browser.run("return document.getElementById('Reload') !== null")
    errors = [e for e in browser.console() if e['level'] == 'SEVERE']
    assert not errors, errors


def Japanese(text):
    return any('\u3040' <= ch <= '\u30ff' or '\u4e00' <= ch <= '\u9fff' for ch in text)


# Characters that reorder the text after them or break its line.
REORDERING = (['\u200e', '\u200f', '\u2028', '\u2029'] + [chr(c) for c in range(0x202a, 0x202f)] +
              [chr(c) for c in range(0x2066, 0x206a)])


def test_refused_data_file(ctx, browser, site):
    """A data file the page cannot use: the reason in the page's language, naming the address
    the page asked for (not the module's own path) and, when the server sent no file, what it
    answered."""
    broken = os.path.join(ctx.work, 'broken-site')
    shutil.rmtree(broken, ignore_errors=True)
    shutil.copytree(ctx.site_dir, broken)
    with open(os.path.join(broken, 'material.dat'), 'r+b') as data:
        data.truncate(3000)
    refused = subprocess.run([ctx.batch, '--material', os.path.join(broken, 'material.dat')],
                             capture_output=True, text=True)
    assert refused.returncode == 1
    reason = refused.stderr.strip().split(':', 1)[1].strip()
    item, line = re.search(r'item (\d+) \(line (\d+)\)', refused.stderr).groups()
    missing = os.path.join(ctx.work, 'missing-site')
    shutil.rmtree(missing, ignore_errors=True)
    shutil.copytree(ctx.site_dir, missing)
    os.remove(os.path.join(missing, 'material.dat'))
    cases = [  # site, language, texts the notice must hold
        (Site(broken), 'en', [reason, 'item %s (line %s)' % (item, line)]),
        (Site(broken), 'ja', ['項目 %s (%s 行目)' % (item, line), '壊れているか']),
        (Site(missing), 'en', ['answered HTTP 404', 'not received']),
        (Site(missing), 'ja', ['HTTP 404', '受け取れませんでした']),
        (Site(ctx.site_dir, unanswered=('/material.dat',)), 'en', ['gave no answer']),
        (Site(ctx.site_dir, unanswered=('/material.dat',)), 'ja', ['応答がなく']),
    ]
    try:
        for other, language, texts in cases:
            browser.open(other.origin + '/index.html?lang=' + language)
            browser.wait_for("return document.body.dataset.state === 'refused'", 30,
                             'the refusal')
            shown = browser.run("return document.getElementById('notice').textContent")
            where = (other.folder, language, shown)
            address = other.origin + '/material.dat'
            assert address in shown and all(text in shown for text in texts), where
            assert '/site/' not in shown and 'No such file' not in shown, where
            assert Japanese(shown) == (language == 'ja'), where
            assert browser.run("return document.getElementById('Form2').hidden")
    finally:
        for other, _, _ in cases:
            other.close()


def test_refused_clock_setting(ctx, browser, site):
    """A ?clock= that is no time of day is refused in the page's language; a character in it
    that would reorder the message is shown escaped, as scatrix-batch shows it."""
    setting = '10:00\u202eabc'
    refused = subprocess.run([ctx.batch, '--clock', setting], capture_output=True, text=True)
    escaped = re.search(r'"(.*)"', refused.stderr).group(1)
    assert escaped == '10:00\\xe2\\x80\\xaeabc', refused.stderr
    for language in ('en', 'ja'):
        browser.open(site.origin + '/index.html?lang=%s&clock=%s' % (
            language, urllib.parse.quote(setting)))
        browser.wait_for("return document.body.dataset.state === 'refused'", 30, 'the refusal')
        shown = browser.run("return document.getElementById('notice').textContent")
        assert ('clock=' + escaped + ':') in shown, (language, shown)
        assert not any(ch in shown for ch in REORDERING), (language, shown)
        assert Japanese(shown) == (language == 'ja'), (language, shown)


def test_file_url(ctx, browser, site):
    """From a folder the page runs as served, without a service worker or a manifest, and
    without an error in the console."""
    browser.open('file://' + os.path.abspath(ctx.site_dir) + '/index.html?clock=08:00:00')
    WaitReady(browser)
    browser.click('Command1')
    WaitCount(browser, 100)
    WaitIdle(browser)
    want, _, _ = ctx.run_batch('file', '--clock', '08:00:00')
    assert Fields(browser) == [want['fields'][f] for f in FIELDS], Fields(browser)
    assert browser.run("return document.querySelector('link[rel=manifest]') === null && "
                       "!(navigator.serviceWorker && navigator.serviceWorker.controller)")
    errors = [e for e in browser.console() if e['level'] == 'SEVERE']
    assert not errors, errors
    # The set-up link of a page opened from a folder opens it again from there.
    Type(browser, 'Text4', '0.25')
    browser.click('SetupLink')
    browser.wait_for("return !document.getElementById('setup-link').hidden", 10, 'the link')
    link = browser.run("return document.getElementById('setup-link').value")
    assert link.startswith('file://' + os.path.abspath(ctx.site_dir) + '/index.html?'), link
    browser.open(link)
    WaitReady(browser)
    want, _, _ = ctx.run_batch('file-link', '--cu', '0.25', '--runs', '0')
    assert Fields(browser) == [want['fields'][f] for f in FIELDS], Fields(browser)


# A set-up in the address: the settings of the batch's options, one given twice (the last
# counts, as on a command line), a text with markup and one with a character that reorders
# what follows it, both taken as typed.
SETUP = [('kv', '90'), ('kv', '80'), ('inherent', '2.5'), ('al', '1'), ('cu', '0.5'),
         ('thickness', '10 <b>cm</b>'), ('photons', '2000\u202e'), ('fill', '0'), ('slow', '1')]


def SetupOptions(setup):
    options = []
    for name, value in setup:
        options += ['--' + name, value]
    return options


def Checks(browser):
    return browser.run("return [Check1.checked, Check2.checked]")


def test_setup_link_round_trip(ctx, browser, site):
    """A link opens the page with its set-up in the fields, as the batch types it in; the link
    the page gives for its fields (the language with it, not the clock) opens them again, and
    gives what was typed since."""
    want, _, _ = ctx.run_batch('setup', *SetupOptions(SETUP), '--runs', '0')
    texts = [want['fields'][f] for f in FIELDS]
    address = site.origin + '/index.html?' + urllib.parse.urlencode(
        SETUP + [('lang', 'en'), ('clock', '10:00:00')])
    browser.open(address)
    WaitReady(browser)
    assert texts[0] == '80' and texts[10] == '10 <b>cm</b>', texts
    assert Fields(browser) == texts, (Fields(browser), texts)
    assert Checks(browser) == [True, False], Checks(browser)
    assert browser.run("return document.querySelectorAll('b').length") == 0
    browser.click('SetupLink')
    browser.wait_for("return !document.getElementById('setup-link').hidden", 10, 'the link')
    link, note = browser.run("return [document.getElementById('setup-link').value, "
                             "document.getElementById('setup-link-note').textContent]")
    assert note in ('Copied to the clipboard:', 'Copy this link:'), note
    assert link.startswith(site.origin + '/index.html?'), link
    settings = urllib.parse.parse_qsl(urllib.parse.urlsplit(link).query, keep_blank_values=True)
    assert [name for name, _ in settings] == ['kv', 'inherent', 'al', 'cu', 'thickness',
                                              'photons', 'fill', 'slow', 'lang'], settings
    assert ('lang', 'en') in settings and ('fill', '0') in settings, settings
    browser.open(link)
    WaitReady(browser)
    assert Fields(browser) == texts, (Fields(browser), texts)
    assert Checks(browser) == [True, False], Checks(browser)
    assert browser.run("return document.documentElement.lang") == 'en'
    # What is typed and clicked since goes into the next link.
    Type(browser, 'Text1', '120 kV')
    browser.click('Check1')
    browser.click('SetupLink')
    browser.wait_for("return document.getElementById('setup-link').value.includes('120')", 10,
                     'the new link')
    browser.open(browser.run("return document.getElementById('setup-link').value"))
    WaitReady(browser)
    assert Fields(browser) == ['120 kV'] + texts[1:], Fields(browser)
    assert Checks(browser) == [False, False], Checks(browser)


def test_refused_setup_setting(ctx, browser, site):
    """A box's setting other than 0 or 1 is refused, in the page's language, as the batch
    refuses it; what the address gave is shown escaped."""
    refused = subprocess.run([ctx.batch, '--fill', '2'], capture_output=True, text=True)
    assert refused.returncode == 2 and '--fill needs 0 or 1' in refused.stderr, refused.stderr
    for language, words in (('en', 'give 0 (off) or 1 (on)'), ('ja', '0（オフ）または 1（オン）')):
        for setting, shown in (('fill=2', 'fill=2:'),
                               ('slow=' + urllib.parse.quote('1\u202e'), 'slow=1\\xe2\\x80\\xae:')):
            browser.open(site.origin + '/index.html?lang=%s&kv=80&%s' % (language, setting))
            browser.wait_for("return document.body.dataset.state === 'refused'", 30,
                             'the refusal')
            text = browser.run("return document.getElementById('notice').textContent")
            assert shown in text and words in text, (language, setting, text)
            assert not any(ch in text for ch in REORDERING), (language, text)
            assert browser.run("return document.getElementById('Form2').hidden")


def Saved(browser, folder, button, names, timeout=30):
    """Clicks the button and waits for the downloads of those names (the folder emptied
    first); their paths."""
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    browser.click(button)
    deadline = time.time() + timeout
    while sorted(os.listdir(folder)) != sorted(names):
        assert time.time() < deadline, 'downloads %s, not %s' % (os.listdir(folder), names)
        time.sleep(0.05)
    return [os.path.join(folder, name) for name in names]


def WithoutRate(result):
    return {k: v for k, v in result.items() if k != 'photonsPerSecond'}


def test_saved_files_equal_batch(ctx, browser, site):
    """Saved before a Start, after one and after a second without Clear, the results are the
    batch's with --runs 0, 1 and 2 (its photon rate aside), with the histogram's CSV beside;
    the saved pictures are the batch's --picture outside the text boxes. During a run nothing
    is saved and the page says so; after Exit the bar is gone."""
    clock = '14:15:16'
    setup = [('kv', '80'), ('cu', '0.5'), ('photons', '400'), ('thickness', '15'),
             ('fill', '0')]
    folder = os.path.join(ctx.work, 'downloads')
    os.makedirs(folder, exist_ok=True)
    saving = Browser(width=1100, height=1000, downloads=folder)
    try:
        saving.open(site.origin + '/index.html?lang=en&clock=%s&%s' % (
            clock, urllib.parse.urlencode(setup)))
        WaitReady(saving)
        for runs in range(3):
            if runs:
                saving.click('Command1')
                WaitCount(saving, 400 * runs)
                WaitIdle(saving)
            want, png, trace = ctx.run_batch('saved%d' % runs, *SetupOptions(setup), '--runs',
                                             str(runs), '--clock', clock)
            results, histogram = Saved(saving, folder, 'SaveResults',
                                       ['scatrix-results.json', 'scatrix-results.csv'])
            with open(results, 'rb') as saved:
                text = saved.read().decode('utf-8')
            assert text.endswith('}\n') and text.count('\n') == 1, text[-40:]
            assert json.loads(text) == WithoutRate(want), (runs, text[:300])
            assert list(json.loads(text)) == list(WithoutRate(want)), 'the members in order'
            with open(histogram) as saved:
                rows = saved.read().splitlines()
            assert rows[0] == 'bin,energy_keV,count' and len(rows) == 302, rows[:3]
            assert [int(row.split(',')[2]) for row in rows[1:]] == want['EnergyHistogram']
            assert [float(row.split(',')[1]) for row in rows[1:]] == [0.5 * b for b in range(301)]
            if runs == 1:
                pictures, = Saved(saving, folder, 'SavePictures', ['scatrix-pictures.png'])
                CompareSavedPictures(saving, trace, pictures, png)
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        Type(saving, 'Text6', '600000')
        saving.click('Command1')
        WaitCount(saving, 1000)
        saving.click('SavePictures')
        saving.wait_for("return !document.getElementById('report').hidden", 30, 'the report')
        report = saving.run("return document.getElementById('report-text').textContent")
        assert report == 'Nothing can be saved while a run is under way: save once it has ended.', \
            report
        saving.click('Command2')
        saving.wait_for("return document.body.dataset.state === 'ended'", 30, 'the end')
        assert not saving.run("return document.getElementById('savebar').offsetHeight")
        assert os.listdir(folder) == [], os.listdir(folder)
    finally:
        saving.close()


CASES = [test_defaults_on_load, test_english_page, test_tab_order, test_small_screen_scales_form,
         test_phone_and_tablet_fit, test_start_again_by_mouse_and_touch, test_refusal_reports,
         test_accessible_page, test_axe_checks, test_lighthouse, test_offline_reload,
         test_worker_updates, test_data_file_from_server_first, test_sharp_at_scale_2,
         test_run_equals_batch, test_run_at_scale_2_equals_batch_scale_2,
         test_fitted_form_draws_at_its_device_pixels, test_nested_start_clear_and_answers,
         test_field_edit_during_run, test_exit_during_nested_runs, test_refused_data_file,
         test_refused_clock_setting, test_file_url, test_setup_link_round_trip,
         test_refused_setup_setting, test_saved_files_equal_batch]


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    site_dir, batch = argv[1], os.path.abspath(argv[2])
    missing = [name for name in ('index.html', 'scatrix.js')
               if not os.path.isfile(os.path.join(site_dir, name))]
    if missing:
        print('web: no site in %s (%s missing): build it with scripts/web.sh' %
              (os.path.abspath(site_dir), ', '.join(missing)))
        return 1
    cases = [case for case in CASES if case.__name__ in argv[3:]] if argv[3:] else CASES
    work = tempfile.mkdtemp(prefix='scatrix-web-test-')
    ctx = Context(site_dir, batch, work)
    site = Site(site_dir)
    passed = failed = 0
    try:
        for case in cases:
            browser = Browser(width=1100, height=1000)
            site.requests.clear()
            try:
                case(ctx, browser, site)
                passed += 1
                print('PASS', case.__name__, flush=True)
            except Exception:
                failed += 1
                print('FAIL', case.__name__, flush=True)
                traceback.print_exc()
                with_shot = os.path.join(work, case.__name__ + '.png')
                try:
                    browser.screenshot(with_shot)
                    print('  screenshot:', with_shot)
                except Exception:
                    pass
            finally:
                browser.close()
    finally:
        site.close()
    if failed:
        print('screenshots and batch outputs kept in', work)
    else:
        shutil.rmtree(work, ignore_errors=True)
    print('web: %d passed, %d failed' % (passed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
