#!/usr/bin/env python3
"""The native reading of the archives a Windows test program wrote (tests/support/ZipCheck.h).

Every archive in the folder must pass python3's zipfile (testzip, no comment, no encryption,
UTF-8 flagged names) and `unzip -t`. An archive with a "<name>.tree" folder beside it must hold
exactly that folder: one entry per file and folder, named "./" + the relative path with '/',
folders ending in '/', each folder before the entries inside it, every file's bytes the same.
"""
import os
import subprocess
import sys
import zipfile


def expected_entries(tree):
    found = {}
    for top, dirs, files in os.walk(tree):
        rel = os.path.relpath(top, tree)
        prefix = './' if rel == '.' else './' + rel.replace(os.sep, '/') + '/'
        for d in dirs:
            found[prefix + d + '/'] = None
        for f in files:
            found[prefix + f] = os.path.join(top, f)
    return found


def check(path, problems):
    def fail(text):
        problems.append('%s: %s' % (os.path.basename(path), text))

    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        if bad is not None:
            fail('testzip: damaged entry %r' % bad)
        if z.comment:
            fail('an archive comment')
        infos = z.infolist()
        for info in infos:
            if info.flag_bits & 0x1:
                fail('%r is encrypted' % info.filename)
            if not info.flag_bits & 0x800:
                fail('%r is not flagged UTF-8' % info.filename)
        tree = path + '.tree'
        if os.path.isdir(tree):
            names = [i.filename for i in infos]
            want = expected_entries(tree)
            if sorted(names) != sorted(want):
                fail('names %r, expected %r' % (sorted(names), sorted(want)))
            for i, name in enumerate(names):
                if name.endswith('/'):
                    inside = [j for j, other in enumerate(names) if other != name and other.startswith(name)]
                    if inside and min(inside) < i:
                        fail('%r comes after an entry inside it' % name)
                elif want.get(name):
                    with open(want[name], 'rb') as f:
                        if z.read(name) != f.read():
                            fail('%r differs from its file' % name)
        empty = not infos
    result = subprocess.run(['unzip', '-t', '-qq', path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    # unzip warns about an archive of no entries (exit 1) and tests nothing.
    if result.returncode != 0 and not (empty and result.returncode == 1 and b'zipfile is empty' in result.stdout):
        fail('unzip -t: exit %d: %s' % (result.returncode, result.stdout.decode(errors='replace')[-500:]))


def main():
    folder = sys.argv[1]
    archives = sorted(f for f in os.listdir(folder) if os.path.isfile(os.path.join(folder, f)))
    if not archives:
        print('no archives in %s: did the Windows test run?' % folder)
        return 1
    problems = []
    for name in archives:
        try:
            check(os.path.join(folder, name), problems)
        except Exception as e:   # zipfile raises on what it cannot read at all
            problems.append('%s: %s: %s' % (name, type(e).__name__, e))
    for p in problems:
        print(p)
    print('%d archives read, %d problems' % (len(archives), len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
