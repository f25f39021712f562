#!/usr/bin/env python3
"""Every control a Skinpack layout names "IDC_..." must have its id in the Skinpack's Resource.h.

Usage: check-layout-ids.py SKINPACK_FOLDER...

A control without an id gets no window, and the page that looks for it silently goes without,
so a missing define is a build error here. Resource.h is read by the rules of the control
library's reader (platform/gadgetry/ResourceIds.cpp): only "#define NAME NUMBER" lines, decimal
or 0x hex, optionally in parentheses, 1..65535, after line ends (CR, LF, CR LF), comments and
continued lines are handled.
A folder that does not exist is skipped (nothing is shipped there yet).
Exit status: 0 all defined, 1 a name is missing, 2 a file cannot be read.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

MAX_ID = 65535
DEFINE = re.compile(r'[ \t\f\v]*#[ \t\f\v]*define[ \t\f\v]+([A-Za-z_][A-Za-z0-9_]*)[ \t\f\v]+(.*)$')
NUMBER = re.compile(r'(?:0[xX]([0-9A-Fa-f]+)|([1-9][0-9]*|0))$')


def preprocessed(text):
    """Makes every line end (CR, LF, CR LF) one LF, joins continued lines and replaces comments by
    a space, keeping literals and line ends: the compiler's early phases."""
    text = text.replace('\r\n', '\n').replace('\r', '\n')
    text = re.sub(r'\\\n', '', text)
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            while i < n and text[i] != '\n':
                i += 1
        elif text.startswith('/*', i):
            out.append(' ')
            end = text.find('*/', i + 2)
            end = n if end < 0 else end
            out.append('\n' * text.count('\n', i, end))
            i = end + 2
        elif c in '"\'':
            out.append(c)
            i += 1
            while i < n and text[i] != c and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n and text[i + 1] != '\n':
                    out.append(text[i])
                    i += 1
                out.append(text[i])
                i += 1
            if i < n and text[i] == c:
                out.append(c)
                i += 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def value_of(rest):
    value = rest.strip(' \t\f\v')
    while value.startswith('(') and value.endswith(')'):
        value = value[1:-1].strip(' \t\f\v')
    match = NUMBER.match(value)
    if not match:
        return 0
    number = int(match.group(1), 16) if match.group(1) else int(match.group(2))
    return number if 1 <= number <= MAX_ID else 0


def resource_ids(path):
    with open(path, 'rb') as f:
        text = f.read().decode('utf-8', errors='replace')
    if text.startswith('\ufeff'):
        text = text[1:]
    ids = {}
    for line in preprocessed(text).split('\n'):
        match = DEFINE.match(line)
        if match:
            number = value_of(match.group(2))
            if number:
                ids.setdefault(match.group(1), number)
    return ids


def control_names(root):
    """The names of the <ctrl> elements of a layout (element names without regard to case)."""
    for element in root.iter():
        if isinstance(element.tag, str) and element.tag.lower() == 'ctrl':
            for key, value in element.attrib.items():
                if key.lower() == 'name':
                    yield value
                    break


def check(folder):
    if not os.path.isdir(folder):
        print(f'{folder}: no Skinpack, nothing to check')
        return 0
    layouts = sorted(name for name in os.listdir(folder) if name.lower().endswith('.xml'))
    header = os.path.join(folder, 'Resource.h')
    try:
        ids = resource_ids(header) if os.path.exists(header) else {}
    except OSError as error:
        print(f'{header}: {error}')
        return 2
    status, controls = 0, 0
    for name in layouts:
        path = os.path.join(folder, name)
        try:
            root = ET.parse(path).getroot()
        except (ET.ParseError, OSError) as error:
            print(f'{path}: cannot read the layout: {error}')
            return 2
        for control in control_names(root):
            if not control.upper().startswith('IDC_'):
                continue
            controls += 1
            if control not in ids:
                print(f'{path}: {control} is not defined in Resource.h')
                status = 1
    print(f'{folder}: {len(layouts)} layouts, {controls} IDC_ controls, {len(ids)} ids')
    return status


def main(folders):
    if not folders:
        print(__doc__)
        return 2
    return max(check(folder) for folder in folders)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
