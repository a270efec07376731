"""A small WebDriver client for headless Chromium through chromedriver (standard library only).

Clicks and keystrokes go through WebDriver's actions, which chromedriver delivers as real input
events (mouse presses at the element's position, key presses with the focused element).
"""

import base64
import contextlib
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request


def FreePort():
    with contextlib.closing(socket.socket(socket.AF_INET, socket.SOCK_STREAM)) as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class WebDriverError(RuntimeError):
    pass


class Browser:
    ELEMENT = 'element-6066-11e4-a52e-4f735466cecf'

    def __init__(self, width=1000, height=800, language='ja', scale=1, mobile=None,
                 downloads=None, many_downloads=True, trace=None):
        """`mobile`: (width, height, pixel ratio) of a touch screen that Chromium emulates, in
        place of the desktop window. `downloads`: the folder downloads go to, without asking;
        `many_downloads`: whether the page may start more than one download at a click, as
        once the user allowed it. `trace`: the categories of Chromium's trace events to record
        from the start of the session, for trace_events."""
        self.port = FreePort()
        self.driver = subprocess.Popen(
            ['chromedriver', '--port=%d' % self.port, '--allowed-ips=127.0.0.1'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while True:
            try:
                self._request('GET', '/status', timeout=2)
                break
            except (OSError, WebDriverError):
                if time.time() > deadline:
                    raise
                time.sleep(0.1)
        self.profile = tempfile.mkdtemp(prefix='scatrix-chromium-')
        args = ['--headless=new', '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--disable-default-apps', '--disable-sync',
                '--no-first-run', '--metrics-recording-only', '--disable-extensions',
                '--window-size=%d,%d' % (width, height),
                '--force-device-scale-factor=%s' % scale, '--lang=%s' % language,
                '--user-data-dir=%s' % self.profile]
        if os.geteuid() == 0:
            args.append('--no-sandbox')
        prefs = {'intl.accept_languages': language}
        if downloads:
            prefs.update({'download.default_directory': downloads,
                          'download.prompt_for_download': False})
            if many_downloads:
                prefs['profile.default_content_setting_values.automatic_downloads'] = 1
        options = {'binary': '/usr/bin/chromium', 'args': args, 'prefs': prefs}
        if mobile:
            options['mobileEmulation'] = {'deviceMetrics': {
                'width': mobile[0], 'height': mobile[1], 'pixelRatio': mobile[2], 'touch': True,
                'mobile': True}}
        logging = {'browser': 'ALL'}
        if trace:
            logging['performance'] = 'ALL'
            options['perfLoggingPrefs'] = {'traceCategories': trace}
        caps = {'capabilities': {'alwaysMatch': {
            'browserName': 'chrome', 'goog:chromeOptions': options,
            'goog:loggingPrefs': logging,
        }}}
        self.session = self._request('POST', '/session', caps)['sessionId']

    def _request(self, method, path, body=None, timeout=120):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request('http://127.0.0.1:%d%s' % (self.port, path), data=data,
                                         method=method,
                                         headers={'Content-Type': 'application/json'})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read().decode()).get('value')
        except urllib.error.HTTPError as error:
            raise WebDriverError('%s %s: %s' % (method, path, error.read().decode()[:2000]))

    def _session(self, method, path, body=None, timeout=120):
        return self._request(method, '/session/%s%s' % (self.session, path), body, timeout)

    def close(self):
        with contextlib.suppress(Exception):
            self._request('DELETE', '/session/%s' % self.session, timeout=10)
        self.driver.terminate()
        with contextlib.suppress(Exception):
            self.driver.wait(10)
        shutil.rmtree(self.profile, ignore_errors=True)

    def set_window(self, width, height):
        self._session('POST', '/window/rect', {'width': width, 'height': height})

    def open(self, url):
        self._session('POST', '/url', {'url': url})

    def run(self, script, *args):
        return self._session('POST', '/execute/sync', {'script': script, 'args': list(args)})

    def run_async(self, script, *args):
        return self._session('POST', '/execute/async', {'script': script, 'args': list(args)})

    def element(self, element_id):
        found = self._session('POST', '/element', {'using': 'css selector',
                                                    'value': '#' + element_id})
        if self.ELEMENT not in found: raise WebDriverError(repr(found))
        return found[self.ELEMENT]

    def wait_for(self, script, timeout=30, what=''):
        deadline = time.time() + timeout
        while True:
            value = self.run(script)
            if value:
                return value
            if time.time() > deadline:
                raise AssertionError('timed out waiting for ' + (what or script))
            time.sleep(0.02)

    def click(self, element_id, pointer='mouse', count=1):
        """Real clicks at the middle of the element, `count` in a row as fast as they come: of
        the mouse, or taps of a finger with pointer 'touch'."""
        element = self.element(element_id)
        presses = []
        for _ in range(count):
            presses += [{'type': 'pointerDown', 'button': 0}, {'type': 'pointerUp', 'button': 0}]
        self._session('POST', '/actions', {'actions': [{
            'type': 'pointer', 'id': pointer, 'parameters': {'pointerType': pointer},
            'actions': [{'type': 'pointerMove', 'duration': 0,
                         'origin': {self.ELEMENT: element}, 'x': 0, 'y': 0}] + presses}]})
        self._session('DELETE', '/actions')

    def keys(self, text):
        """Real key presses, to the focused element; '\\ue009a' style codes allowed."""
        actions = []
        for ch in text:
            actions.append({'type': 'keyDown', 'value': ch})
            actions.append({'type': 'keyUp', 'value': ch})
        self._session('POST', '/actions', {'actions': [{'type': 'key', 'id': 'keyboard',
                                                        'actions': actions}]})
        self._session('DELETE', '/actions')

    def chord(self, *keys):
        """The keys pressed together, in their order, and let go in the reverse order."""
        actions = ([{'type': 'keyDown', 'value': key} for key in keys] +
                   [{'type': 'keyUp', 'value': key} for key in reversed(keys)])
        self._session('POST', '/actions', {'actions': [{'type': 'key', 'id': 'keyboard',
                                                        'actions': actions}]})
        self._session('DELETE', '/actions')

    def select_all_and_type(self, element_id, text, pointer='mouse'):
        """Clicks into a field, selects what it holds with Ctrl+A and types `text` over it."""
        self.click(element_id, pointer)
        self.chord('\ue009', 'a')
        self.keys(text)

    def screenshot(self, path):
        data = self._session('GET', '/screenshot')
        with open(path, 'wb') as out:
            out.write(base64.b64decode(data))

    def cdp(self, command, params=None):
        """A command of Chromium's DevTools protocol, through chromedriver; its result."""
        return self._session('POST', '/goog/cdp/execute', {'cmd': command,
                                                           'params': params or {}})

    def trace_events(self):
        """The trace events recorded since the session began (Chromium's trace event format);
        the recording stops here."""
        log = self._request('POST', '/session/%s/se/log' % self.session, {'type': 'performance'})
        events = []
        for entry in log:
            message = json.loads(entry['message'])['message']
            if message['method'] == 'Tracing.dataCollected':
                events.append(message['params'])
        return events

    def console(self):
        """The browser's console messages since the last call."""
        return self._request('POST', '/session/%s/se/log' % self.session, {'type': 'browser'})
