#!/usr/bin/env python3
"""Writes the release zip: one folder of the product's name holding the given
files, every name in UTF-8 with the UTF-8 flag (general-purpose bit 11) set,
so that Windows' own unpacker reads the Chinese names as they are instead of
in the OEM code page. Entries in the order given, all with the one timestamp
given, so that the same sources give the same bytes.

    make_zip.py <out.zip> <folder name> <unix time> <file>...
"""
import os
import sys
import time
import zipfile


def main(argv):
    out, folder, stamp, files = argv[1], argv[2], int(argv[3]), argv[4:]
    when = time.gmtime(max(stamp, 315532800))[:6]  # zip times start in 1980
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        entry = zipfile.ZipInfo(folder + "/", when)
        entry.external_attr = (0o40755 << 16) | 0x10
        archive.writestr(entry, b"")
        for path in files:
            entry = zipfile.ZipInfo(folder + "/" + os.path.basename(path), when)
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(entry, f.read())
    # Python marks a non-ASCII name with bit 11 itself; check that it did.
    with zipfile.ZipFile(out) as archive:
        for info in archive.infolist():
            if not info.filename.isascii() and not info.flag_bits & 0x800:
                sys.exit("make_zip: %s lacks the UTF-8 flag" % info.filename)


if __name__ == "__main__":
    main(sys.argv)
