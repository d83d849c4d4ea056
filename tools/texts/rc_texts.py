#!/usr/bin/env python3
"""Makes the native tests' table of the user's texts from the resource
script's string table, so that the core tests read the very texts the DLL
carries.

    rc_texts.py strings.rc resource_ids.h out.cpp
"""
import os
import re
import sys


def ids_of(header):
    """The string ids of the header and of the headers beside it that it includes."""
    text = open(header, encoding='utf-8').read()
    ids = {}
    for m in re.finditer(r'^#define\s+(IDS_\w+)\s+(\d+)', text, re.M):
        ids[m.group(1)] = int(m.group(2))
    for m in re.finditer(r'^#include\s+"([^"/]+)"', text, re.M):
        ids.update(ids_of(os.path.join(os.path.dirname(header), m.group(1))))
    return ids


def without_comments(line):
    """The line without a // comment; a // inside a string stays."""
    inside = False
    i = 0
    while i < len(line):
        ch = line[i]
        if inside and ch == '\\':
            i += 2
            continue
        if ch == '"':
            inside = not inside
        elif not inside and line.startswith('//', i):
            return line[:i]
        i += 1
    return line


def texts_of(script, ids):
    body = '\n'.join(without_comments(line) for line in open(script, encoding='utf-8').read().split('\n'))
    texts = {}
    for m in re.finditer(r'^\s*(IDS_\w+)\s*,?\s*"((?:[^"\\]|\\.)*)"', body, re.M):
        name, value = m.group(1), re.sub(r'\\(.)', r'\1', m.group(2))
        if name not in ids:
            sys.exit(f'{script}: {name} has no id in the header')
        if ids[name] in texts:
            sys.exit(f'{script}: {name} given twice')
        texts[ids[name]] = value
    return texts


def cpp_literal(value):
    out = []
    for ch in value:
        if ch in '\\"':
            out.append('\\' + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append('\\u%04x' % ord(ch))
    return 'u"' + ''.join(out) + '"'


def main():
    script, header, target = sys.argv[1:4]
    ids = ids_of(header)
    texts = texts_of(script, ids)
    missing = sorted(name for name, i in ids.items() if i not in texts)
    if missing:
        sys.exit(f'{script}: no text for {", ".join(missing)}')
    rows = ',\n'.join(f'    {{{i}, {cpp_literal(t)}}}' for i, t in sorted(texts.items()))
    code = f'''// Made by tools/texts/rc_texts.py from {script.split("/")[-1]}: do not edit.
#include <string_view>

#include "base/texts.h"

namespace {{

struct ScriptText {{
  int id;
  std::u16string_view text;
}};

constexpr ScriptText kTexts[] = {{
{rows}
}};

std::u16string_view scriptText(int id) {{
  for (const ScriptText& t : kTexts)
    if (t.id == id) return t.text;
  return {{}};
}}

const bool installed = (kestrune::installTexts(&scriptText), true);

}}  // namespace
'''
    open(target, 'w', encoding='utf-8').write(code)


if __name__ == '__main__':
    main()
