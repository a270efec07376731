#!/usr/bin/env python3
"""Every command of README.md, in the README's order, in a fresh clone of this checkout, as a
new user with an empty home folder runs them. The commands are the lines of the README's ```sh
blocks (a line ending in a backslash goes on in the next), each run by bash from the clone's top
folder. The clone holds the checkout's tracked files as they stand, uncommitted changes included.

Five kinds of command are run as their stand-ins, so that nothing waits for a person or needs
root:
  bash scripts/run.sh [ARGS]         bash scripts/run.sh --version: builds, prints the version,
                                     opens no window
  sudo apt install ./PATH.deb        dpkg-deb -x PATH.deb into a scratch root, whose usr/bin then
                                     comes first on PATH; both programs print the version
  sudo cmake --install BUILD         cmake --install BUILD --prefix <a scratch prefix>, whose bin
                                     then comes first on PATH; both programs print the version
  bash scripts/web.sh --serve [PORT] started on a free port; once it serves, index.html is
                                     fetched and the server stopped
  bash scripts/test.sh               left out: it is the command that runs this test
Any other command that starts with sudo fails the test. A command that fails stops the test
with its block, the command as run and the end of its output.

    python3 readme_commands.py SOURCE_DIR SCRATCH_DIR VERSION
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time
import urllib.error
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / 'web'))
from webdriver import FreePort  # noqa: E402

SHOWN_LINES = 60
BUILD_SECONDS = 3600


class Failed(Exception):
    pass


def Blocks(readme):
    """The ```sh blocks of the README: (line number, [command, ...]) in order."""
    blocks, block, start, command = [], None, 0, ''
    for number, line in enumerate(readme.splitlines(), 1):
        if block is None:
            if line.strip() == '```sh':
                block, start = [], number
        elif line.strip() == '```':
            blocks.append((start, block))
            block = None
        elif line.endswith('\\'):
            command += line[:-1]
        else:
            command = (command + line).strip()
            if command and not command.startswith('#'):
                block.append(command)
            command = ''
    if block is not None:
        raise Failed('README.md:%d: a ```sh block is not closed' % start)
    return blocks


class Clone:
    def __init__(self, source, scratch, version):
        self.scratch = scratch
        self.version = version
        self.top = scratch / 'scatrix'
        self.root = scratch / 'root'
        self.log = scratch / 'output.txt'
        home = scratch / 'home'
        home.mkdir(parents=True)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ('SCATRIX_BUILD_DIR', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME',
                                 'XDG_DATA_HOME')}
        self.env.update(HOME=str(home), CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get(
            'SCATRIX_JOBS', '4'))
        # scripts/run.sh builds the app preset; kept in the clone's build-app, the later cmake
        # commands of that preset bring the same build up to date instead of making another.
        self.env['SCATRIX_BUILD_DIR'] = str(self.top / 'build-app')
        Run(['git', 'clone', '--quiet', '--shared', str(source), str(self.top)])
        changes = Run(['git', '-C', str(source), 'diff', '--binary', 'HEAD'])
        if changes:
            Run(['git', '-C', str(self.top), 'apply', '--index', '-'], input=changes)
            Run(['git', '-C', str(self.top), '-c', 'user.name=README test',
                 '-c', 'user.email=readme-test@localhost', 'commit', '--quiet', '-m',
                 'The checkout\'s uncommitted changes'])

    def Shell(self, command):
        """Runs the command by bash in the clone; its output goes to the log."""
        with open(self.log, 'wb') as log:
            done = subprocess.run(['bash', '-e', '-o', 'pipefail', '-c', command],
                                  cwd=self.top, env=self.env, stdout=log,
                                  stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                  timeout=BUILD_SECONDS)
        if done.returncode != 0:
            raise Failed('status %d' % done.returncode)
        return self.log.read_text(errors='replace')

    def Window(self):
        printed = self.Shell('bash scripts/run.sh --version')
        if printed.splitlines()[-1:] != ['scatrix ' + self.version]:
            raise Failed('the last line is not "scatrix %s"' % self.version)

    def Unpack(self, package):
        self.Shell('dpkg-deb -x %s %s' % (package, self.root))
        self.Installed(self.root / 'usr' / 'bin')

    def InstallBuild(self, build):
        prefix = self.scratch / 'prefix'
        self.Shell('cmake --install %s --prefix %s' % (build, prefix))
        self.Installed(prefix / 'bin')

    def Installed(self, programs):
        """Both installed programs print the version; their folder comes first on PATH."""
        for program in ('scatrix', 'scatrix-batch'):
            printed = self.Shell('%s --version' % (programs / program))
            if printed != '%s %s\n' % (program, self.version):
                raise Failed('%s --version printed %r' % (program, printed))
        self.env['PATH'] = '%s:%s' % (programs, self.env['PATH'])

    def Serve(self):
        port = FreePort()
        with open(self.log, 'wb') as log:
            server = subprocess.Popen(['bash', 'scripts/web.sh', '--serve', str(port)],
                                      cwd=self.top, env=self.env, stdout=subprocess.PIPE,
                                      stderr=log, stdin=subprocess.DEVNULL,
                                      start_new_session=True)
            try:
                self.AwaitServing(server, log)
                page = Fetch('http://127.0.0.1:%d/index.html' % port)
                if b'<title>' not in page:
                    raise Failed('index.html holds no title')
            finally:
                os.killpg(server.pid, signal.SIGTERM)
                server.wait()

    def AwaitServing(self, server, log):
        deadline = time.monotonic() + BUILD_SECONDS
        line = b''
        while b'Serving on' not in line:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([server.stdout], [], [], left)[0]:
                raise Failed('no "Serving on" within %d s' % BUILD_SECONDS)
            line = server.stdout.readline()
            if not line:
                raise Failed('status %s before serving' % server.wait())
            log.write(line)
            log.flush()

    def Do(self, command):
        """Runs one README command, or its stand-in; says what it ran."""
        if command == 'bash scripts/test.sh':
            return 'left out (the command that runs this test)'
        if re.fullmatch(r'bash scripts/run\.sh( .*)?', command):
            self.Window()
            return 'bash scripts/run.sh --version'
        serve = re.fullmatch(r'bash scripts/web\.sh --serve( \d+)?', command)
        if serve:
            self.Serve()
            return 'bash scripts/web.sh --serve <free port>, index.html fetched'
        install = re.fullmatch(r'sudo apt(?:-get)? install (\./\S+\.deb)', command)
        if install:
            self.Unpack(install.group(1))
            return 'dpkg-deb -x %s, its programs first on PATH' % install.group(1)
        install = re.fullmatch(r'sudo cmake --install (\S+)', command)
        if install:
            self.InstallBuild(install.group(1))
            return 'cmake --install %s --prefix <scratch>, its programs first on PATH' % (
                install.group(1))
        if command.startswith('sudo '):
            raise Failed('needs root, and this test has no stand-in for it')
        self.Shell(command)
        return command


def Fetch(address):
    for _ in range(100):
        try:
            with urllib.request.urlopen(address, timeout=10) as answer:
                return answer.read()
        except (urllib.error.URLError, ConnectionError):
            time.sleep(0.1)
    raise Failed('%s could not be fetched' % address)


def Run(command, input=None):
    done = subprocess.run(command, capture_output=True, input=input)
    if done.returncode != 0:
        sys.exit('%s: status %d\n%s' % (' '.join(command), done.returncode,
                                        done.stderr.decode(errors='replace')))
    return done.stdout


def main(argv):
    source, scratch, version = Path(argv[1]), Path(argv[2]), argv[3]
    shutil.rmtree(scratch, ignore_errors=True)
    clone = Clone(source, scratch, version)
    blocks = Blocks((clone.top / 'README.md').read_text())
    if not blocks:
        sys.exit('README.md has no ```sh block')
    for start, commands in blocks:
        for command in commands:
            began = time.monotonic()
            try:
                ran = clone.Do(command)
            except (Failed, subprocess.TimeoutExpired) as failure:
                output = clone.log.read_text(errors='replace').splitlines() \
                    if clone.log.exists() else []
                sys.exit('README.md:%d, the block\n%s\nfailed at\n    %s\n(%s); the last %d '
                         'lines of its output (all of it in %s):\n%s' % (
                             start, '\n'.join('    ' + c for c in commands), command, failure,
                             SHOWN_LINES, clone.log, '\n'.join(output[-SHOWN_LINES:])))
            print('README.md:%d: %s (%.0f s)' % (start, ran, time.monotonic() - began),
                  flush=True)
    shutil.rmtree(scratch)
    print('README.md: every command of %d blocks ran' % len(blocks))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
