#!/usr/bin/env python3
"""Runs scripts/lessons.py in its quick mode into a scratch folder, then checks both ways that
the guides show the files it writes: every docs/lessons/ file a guide names is written, and
every file written is named by a guide.

    python3 tests/docs/lessons_plots.py BATCH SCRATCH
"""

import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GUIDES = ['docs/teachers.md', 'docs/lessons.md', 'docs/lessons.ja.md']


def main():
    batch, scratch = sys.argv[1], Path(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    done = subprocess.run([sys.executable, str(ROOT / 'scripts/lessons.py'), batch, '--quick',
                           '--out', str(scratch)], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f'lessons.py --quick ended with {done.returncode}:\n{done.stderr}')
    named = {name for guide in GUIDES
             for name in re.findall(r'lessons/([a-z-]+\.(?:png|csv))', (ROOT / guide).read_text())}
    written = {path.name for path in scratch.iterdir()}
    if named != written:
        sys.exit(f'named by the guides but not written: {sorted(named - written)}\n'
                 f'written but named by no guide: {sorted(written - named)}')
    print(f'{len(written)} files written, each named by a guide')


if __name__ == '__main__':
    main()
