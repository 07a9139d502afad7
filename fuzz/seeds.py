#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/) from the
cases the native tests know: the string literals of their tables, and the
scenario files. Run from the repository's root; the seeds are kept in the
repository, so this runs only when the tests' cases change."""
import hashlib
import os
import random
import re
import shutil

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, 'fuzz', 'corpus')

LITERAL = re.compile(r'u?8?R"\((.*?)\)"|u?"((?:[^"\\\n]|\\.)*)"', re.S)


def unescape(s):
    return (s.encode('latin-1', 'backslashreplace').decode('unicode_escape').encode('latin-1').decode('utf-8', 'replace')
            if '\\' in s else s)


def literals(path):
    text = open(os.path.join(ROOT, path), encoding='utf-8').read()
    out = []
    for raw, plain in LITERAL.findall(text):
        if raw:
            out.append(raw)
        else:
            try:
                out.append(unescape(plain))
            except (UnicodeDecodeError, UnicodeEncodeError, ValueError):
                out.append(plain)
    return sorted(set(out))


def write(target, seeds):
    folder = os.path.join(CORPUS, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for seed in seeds:
        name = hashlib.sha1(seed).hexdigest()[:16]
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(seed)


def utf16(s):
    return s.encode('utf-16-le', 'surrogatepass')


def texts(target, paths, tail=b''):
    seeds = set()
    for p in paths:
        for s in literals(p):
            seeds.add(utf16(s) + tail)
    write(target, sorted(seeds))


texts('mtext_text', ['transfer/tests/mtext_text_test.cpp', 'transfer/tests/text_options_test.cpp'])
texts('drawing_codes', ['transfer/tests/drawing_codes_test.cpp'])
texts('sheet_text', ['transfer/tests/sheet_text_test.cpp'])
texts('window_fields', ['automation/tests/portable_conversions_test.cpp', 'transfer/tests/frame_test.cpp'])
# The address text comes first; the numbers are taken from the end.
texts('a1_address', ['testing/standin/tests/sheet_range_test.cpp', 'transfer/tests/refused_cells_test.cpp'],
      b'\xff' * 24)

rng = random.Random(33)
# Values, whole transfers and segment sets: bytes the targets read as values,
# answers and coordinates.
for target, count, size in (('conversions', 48, 96), ('host_answers', 48, 512), ('table_lines', 48, 256)):
    write(target, [bytes(rng.randrange(256) for _ in range(rng.randrange(8, size))) for _ in range(count)])

# The scenario files, each as the scenario's text (a backslash doubled, as the
# target's string reader wants it) with an empty run's state after it.
scenarios = []
folder = os.path.join(ROOT, 'e2e', 'scenarios')
for name in sorted(os.listdir(folder)):
    data = open(os.path.join(folder, name), 'rb').read()
    scenarios.append(data.replace(b'\\', b'\\\\') + b'\\n' + b'\x00\x00\x00')
write('scenario', scenarios)
