"""scripts/release.sh into a scratch folder, then its three files checked as a school gets them:
the checksums verify; the unzipped site opens from file:// in headless Chromium, shows the form
with the version in its title and runs; the unpacked package's programs print the version.

    python3 release_test.py SOURCE_DIR SCRATCH_DIR VERSION
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web'))
from webdriver import Browser  # noqa: E402


def Run(*command, **options):
    done = subprocess.run(command, capture_output=True, text=True, **options)
    assert done.returncode == 0, '%s: status %d\n%s%s' % (
        ' '.join(command), done.returncode, done.stdout, done.stderr)
    return done.stdout


def CheckSite(index, version):
    browser = Browser(width=1100, height=1000)
    try:
        browser.open('file://' + index + '?clock=08:00:00')
        browser.wait_for("return document.body.dataset.state === 'ready'", 60, 'the form')
        assert browser.run("return !document.getElementById('Form2').hidden"), 'no form'
        title = browser.run('return document.title')
        assert title.startswith('Scatrix') and title.endswith(' ' + version), title
        browser.click('Command1')
        browser.wait_for("return Number(document.getElementById('Text5').value) >= 100", 60,
                         'a run of 100 photons')
    finally:
        browser.close()


def main(argv):
    source, scratch, version = argv[1:]
    shutil.rmtree(scratch, ignore_errors=True)
    dist = os.path.join(scratch, 'dist')
    Run('bash', os.path.join(source, 'scripts', 'release.sh'), '--dist', dist)

    arch = Run('dpkg', '--print-architecture').strip()
    deb = 'scatrix_%s_%s.deb' % (version, arch)
    zip_name = 'scatrix-web-%s.zip' % version
    assert sorted(os.listdir(dist)) == sorted([deb, zip_name, 'SHA256SUMS']), os.listdir(dist)
    checked = Run('sha256sum', '-c', 'SHA256SUMS', cwd=dist)
    assert checked.split('\n')[:2] == [deb + ': OK', zip_name + ': OK'], checked

    unzipped = os.path.join(scratch, 'site')
    Run('unzip', '-q', os.path.join(dist, zip_name), '-d', unzipped)
    assert os.listdir(unzipped) == ['scatrix-web-' + version], os.listdir(unzipped)
    CheckSite(os.path.join(unzipped, 'scatrix-web-' + version, 'index.html'), version)

    root = os.path.join(scratch, 'root')
    Run('dpkg-deb', '-x', os.path.join(dist, deb), root)
    for program in ('scatrix', 'scatrix-batch'):
        printed = Run(os.path.join(root, 'usr', 'bin', program), '--version')
        assert printed == '%s %s\n' % (program, version), printed

    shutil.rmtree(scratch)
    print('release %s: the package, the site and the checksums' % version)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
