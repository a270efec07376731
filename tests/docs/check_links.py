#!/usr/bin/env python3
"""Every relative link and picture of the given Markdown documents leads to a file or folder
under ROOT, and every #anchor to a heading or an <a id> of the document it names (headings
anchored as GitHub anchors them). Addresses with a scheme (https:, mailto:) are not followed.

    python3 check_links.py ROOT [DOCUMENT...]

The documents are paths under ROOT; without any, every *.md file that git tracks there.
"""

import re
import subprocess
import sys
from pathlib import Path

LINK = re.compile(r'!?\[(?:[^\]\\]|\\.)*\]\(<?([^)\s>]+)>?(?:\s+"[^"]*")?\)')
FENCE = re.compile(r'^\s*(```|~~~)')


def Prose(text):
    """The text outside code blocks and code spans, line by line."""
    lines, in_code = [], False
    for line in text.splitlines():
        if FENCE.match(line):
            in_code = not in_code
            continue
        lines.append('' if in_code else re.sub(r'`[^`]*`', '', line))
    return lines


def Anchors(path):
    anchors, seen = set(), {}
    for line in Prose(path.read_text()):
        anchors.update(re.findall(r'<a\s+(?:id|name)="([^"]+)"', line))
        heading = re.match(r'#{1,6}\s+(.*?)\s*#*\s*$', line)
        if heading:
            text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', heading.group(1))
            slug = re.sub(r'[^\w\- ]', '', text.lower()).replace(' ', '-')
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            anchors.add(slug if count == 0 else '%s-%d' % (slug, count))
    return anchors


def Broken(root, document):
    path = root / document
    wrong = []
    for number, line in enumerate(Prose(path.read_text()), 1):
        for target in LINK.findall(line):
            if re.match(r'[a-z][a-z0-9+.-]*:', target):
                continue
            file, _, anchor = target.partition('#')
            linked = (path.parent / file).resolve() if file else path
            if not linked.exists():
                wrong.append('%s:%d: %s: no such file' % (document, number, target))
            elif anchor and linked.suffix == '.md' and anchor not in Anchors(linked):
                wrong.append('%s:%d: %s: no such anchor' % (document, number, target))
    return wrong


def main(argv):
    root = Path(argv[1]).resolve()
    documents = argv[2:] or subprocess.run(
        ['git', '-C', str(root), 'ls-files', '--', '*.md'], capture_output=True, text=True,
        check=True).stdout.split()
    wrong = [line for document in documents for line in Broken(root, document)]
    if wrong:
        sys.exit('links that lead nowhere:\n  ' + '\n  '.join(wrong))
    print('%d documents, every link leads somewhere' % len(documents))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
