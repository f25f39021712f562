#!/usr/bin/env python3
"""The build's layout-id check reads Resource.h line ends as the compiler and the control library
do: CR, LF and CR LF each end a line (ResourceIdsTest.cpp holds the same cases for the reader).

Usage: test-layout-ids-line-ends.py   (exit status 0 when every case reads as the compiler does)
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location('check_layout_ids', os.path.join(HERE, 'check-layout-ids.py'))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

CASES = [
    ('CR CR LF after the value', '#define IDC_X 2\r\r\n', 2),
    ('CRs before the line end and a comment', '#define IDC_X 2 /* two */\r\r\r\n', 2),
    ('a lone CR ends the line before', '#define IDC_Y 1\r#define IDC_X 2\n', 2),
    ('CR-only file', '#define IDC_A 1\r#define IDC_X 3\r', 3),
    ('a line comment ends at a lone CR', '// note\r#define IDC_X 4\n', 4),
    ('continued with CR', '#define IDC_X \\\r 5\n', 5),
    ('continued with CR LF', '#define IDC_X \\\r\n 6\r\n', 6),
    ('a CR inside the define splits it', '#define IDC_X\r 7\n', 0),
    ('a CR between name and value splits it', '#define IDC_X \r7\n', 0),
]


def main():
    import tempfile
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        header = os.path.join(folder, 'Resource.h')
        for what, text, want in CASES:
            with open(header, 'wb') as f:
                f.write(text.encode('ascii'))
            got = check.resource_ids(header).get('IDC_X', 0)
            if got != want:
                print(f'{what}: IDC_X is {got}, the compiler reads {want}')
                failures += 1
    print(f'{len(CASES)} cases, {failures} read otherwise than by the compiler')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
