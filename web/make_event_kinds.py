#!/usr/bin/env python3
"""Writes the page's event kinds (event_kinds.js) from the module's enum EventKind.

Usage: make_event_kinds.py OUT.js HEADER.h

The page queues each event with the number the module takes it by; both come from the one enum
of the header, in which every kind has its number written out.
"""

import json
import re
import sys


def Kinds(path):
    with open(path, encoding='utf-8') as header:
        text = header.read()
    found = re.search(r'enum\s+class\s+EventKind\s*\{([^}]*)\}', text)
    if not found:
        raise SystemExit('%s: no enum class EventKind' % path)
    kinds = {}
    for entry in found.group(1).split(','):
        entry = entry.strip()
        if not entry:
            continue
        numbered = re.fullmatch(r'([A-Za-z_]\w*)\s*=\s*(\d+)', entry)
        if not numbered:
            raise SystemExit('%s: EventKind entry "%s" has no number of its own' % (path, entry))
        kinds[numbered.group(1)] = int(numbered.group(2))
    return kinds


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    kinds = Kinds(argv[2])
    with open(argv[1], 'w', encoding='utf-8') as out:
        out.write('// Made from the module\'s EventKind (web/page_events.h); do not edit.\n')
        out.write('var ScatrixEventKind = Object.freeze(%s);\n' % json.dumps(kinds))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
