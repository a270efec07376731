#!/usr/bin/env python3
"""Writes the site's service worker (service_worker.js) from its template.

Usage: make_service_worker.py TEMPLATE.js SITE_DIR FILE...

The worker keeps the site's files, the FILEs of SITE_DIR the build puts there (a file left in the
folder by an earlier build is not the site's); its cache is named by a hash of their names and
contents, so a change of any file gives a worker of a new name that replaces the old copy.
"""

import hashlib
import json
import os
import sys

WORKER = 'service_worker.js'


def Version(site, files):
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b'\0')
        with open(os.path.join(site, name), 'rb') as data:
            digest.update(data.read())
        digest.update(b'\0')
    return digest.hexdigest()[:16]


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    template, site = argv[1], argv[2]
    files = sorted(set(os.path.basename(name) for name in argv[3:]) - {WORKER})
    with open(template, encoding='utf-8') as source:
        text = source.read()
    for placeholder in ('@VERSION@', "['@FILES@']"):
        if placeholder not in text:
            raise SystemExit('%s: no %s' % (template, placeholder))
    text = (text.replace('@VERSION@', Version(site, files))
            .replace("['@FILES@']", json.dumps(files)))
    with open(os.path.join(site, WORKER), 'w', encoding='utf-8') as out:
        out.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
