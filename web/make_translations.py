#!/usr/bin/env python3
"""Writes the page's translations (translations.js) from the window's translation catalogues.

Usage: make_translations.py OUT.js LANGUAGE=CATALOGUE.ts ...

The page looks each caption and tooltip of the layout table up by its Japanese source text, as
the window does, so both show the same words.
"""

import json
import sys
import xml.etree.ElementTree as ElementTree


def Catalogue(path):
    table = {}
    for context in ElementTree.parse(path).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            source = message.findtext('source')
            translation = message.find('translation')
            if source is None or translation is None or translation.get('type') in (
                    'unfinished', 'obsolete', 'vanished'):
                continue
            table.setdefault(name, {})[source] = translation.text or ''
    return table


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    languages = {}
    for argument in argv[2:]:
        language, path = argument.split('=', 1)
        languages[language] = Catalogue(path)
    with open(argv[1], 'w', encoding='utf-8') as out:
        out.write('// Made from the window\'s translation catalogues; do not edit.\n')
        out.write('var ScatrixTranslations = %s;\n' % json.dumps(languages, ensure_ascii=False,
                                                              indent=1, sort_keys=True))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
