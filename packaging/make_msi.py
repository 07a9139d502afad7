#!/usr/bin/env python3
"""Makes the installer from packaging/zarnel.wxs with wixl, with its Chinese
names intact, in a database of code page 936 (GBK).

wixl writes the database in code page 0, and msibuild crashes when it changes
the code page of a database that already holds non-ASCII strings. So the
source goes to wixl with every Chinese run replaced by an ASCII token; the
database is then marked as code page 936 (it holds only ASCII, so that works),
and each table that holds a token is exported, given its Chinese names back
and imported again. msibuild reads an imported table as UTF-8 and the database
stores it in its own code page, GBK.

The same sources give the same bytes: the ProductCode and the package code
are derived from the version, the cabinet's file times are the files' (the
caller dates them), and the summary information's two timestamps, which wixl
and msibuild set to the time of the build, are set to SOURCE_DATE_EPOCH (or
0: 1601-01-01) afterwards.

    make_msi.py <wxs> <output msi> <version>

Run from the folder that holds the files the source names.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import uuid

# Names the product's codes; never changes.
CODES = uuid.UUID("8FE8B932-D10E-4996-B93C-82A759876B99")


def run(*args, cwd=None, env=None):
    subprocess.run(args, cwd=cwd, env=env, check=True)


def code(kind, version):
    return "{%s}" % str(uuid.uuid5(CODES, kind + " " + version)).upper()


def set_summary_times(path, package_code, stamp):
    """Sets the summary information's creation and last-save times, which
    follow its revision number (the package code) as two VT_FILETIMEs."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    text = package_code.encode("ascii") + b"\0"
    at = data.find(text)
    if at < 0 or data.find(text, at + 1) >= 0:
        sys.exit("make_msi: the package code is not in the summary information once")
    at += len(text)
    at += -at % 4  # the string is padded to four bytes
    filetime = struct.pack("<Q", (stamp + 11644473600) * 10000000)
    for _ in range(2):
        if data[at:at + 4] != b"\x40\0\0\0":
            sys.exit("make_msi: no timestamp where the summary information should have one")
        data[at + 4:at + 12] = filetime
        at += 12
    with open(path, "wb") as f:
        f.write(data)


def main():
    wxs, out, version = sys.argv[1:4]
    stamp = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    package_code = code("PackageCode", version)
    out = os.path.abspath(out)
    with open(wxs, encoding="utf-8") as f:
        source = f.read()
    runs = {}

    def token(m):
        text = m.group(0)
        if text not in runs:
            runs[text] = "Zq%dqZ" % len(runs)
        return runs[text]

    # Comments may hold anything; they do not reach the database.
    source = re.sub(r"<!--.*?-->", "", source, flags=re.S)
    ascii_source = re.sub(r"[^\x00-\x7f]+", token, source)
    with tempfile.TemporaryDirectory() as tmp:
        ascii_wxs = os.path.join(tmp, "ascii.wxs")
        with open(ascii_wxs, "w", encoding="ascii") as f:
            f.write(ascii_source)
        if os.path.exists(out):
            os.remove(out)
        run("wixl", "-a", "x86", "-D", "Version=" + version, "-D", "ProductCode=" + code("ProductCode", version),
            "-o", out, ascii_wxs)
        with open(os.path.join(tmp, "_ForceCodepage.idt"), "wb") as f:
            f.write(b"\r\n\r\n936\t_ForceCodepage\r\n")
        run("msibuild", out, "-i", "_ForceCodepage.idt", cwd=tmp)
        tables = subprocess.run(["msiinfo", "tables", out], check=True, capture_output=True,
                                text=True).stdout.split()
        for table in tables:
            exported = subprocess.run(["msiinfo", "export", out, table], check=True,
                                      capture_output=True).stdout
            text = exported.decode("ascii").rstrip("\0")
            if not any(t in text for t in runs.values()):
                continue
            for chinese, t in runs.items():
                text = text.replace(t, chinese)
            name = table + ".idt"
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(text.encode("utf-8"))
            run("msibuild", out, "-i", name, cwd=tmp)
        # wixl leaves the package's language at 1033; the product is 2052.
        run("msibuild", out, "-s", "Korvat table tool " + version, "Korvat", "Intel;2052", package_code)
        # Nothing of the tokens may be left.
        for table in tables:
            exported = subprocess.run(["msiinfo", "export", out, table], check=True,
                                      capture_output=True).stdout
            if b"Zq" in exported and re.search(rb"Zq\d+qZ", exported):
                sys.exit("make_msi: table %s still holds a placeholder" % table)
    set_summary_times(out, package_code, stamp)


if __name__ == "__main__":
    main()
