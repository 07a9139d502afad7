#!/usr/bin/env python3
"""Writes a day of use: one program session, without a restart, running
transfers of a 2 x 2 table in both directions in turn, with a busy CAD host,
a cell the spreadsheet refuses, the user's 取消 and a spreadsheet application
that quits and comes back (a new server under the same ProgIDs) among them;
after every 50 transfers the driver reads what the program and the stand-ins
hold, and the run fails where any of it grows past its value after the first
50 by more than its bound.

    make_soak.py <transfers> <file>

e2e/scenarios/day-of-use.scn is the suite's shortened run (make_soak.py 100
e2e/scenarios/day-of-use.scn); scripts/soak.sh writes and runs the 300 of a
whole day. The drawing's texts and the sheet's values are the same strings,
so that every transfer, whole or cut short, leaves both as they were set up."""
import sys

# The bounds, past the counts after the first 50 transfers. A leak of one
# object per transfer is 50 or more by the second reading, so each bound is
# well below that and above what a sound program's counts move by (measured
# under Wine 8 with 300 transfers: handles and windows flat, private bytes
# up 60 KiB, the stand-in objects flat):
#   handles 16: a new spreadsheet server is a new RPC connection that the
#     client's COM may keep a while after the old one went (seen: 7 once).
#   gdi 8, user 8: the progress window and the message boxes come and go
#     with each transfer; 8 covers one of each standing at a reading. (Under
#     Wine GetGuiResources gives nothing: GDI reads 0 and USER counts the
#     program's windows, see win32/process_counts.h.)
#   private-bytes 256 KiB: the heaps and COM's and Wine's caches breathe by
#     tens of KiB; a leak of a kilobyte a transfer (a cell's strings and a
#     host object or two) goes past it within 250 transfers.
#   objects 0: between transfers the program holds none of the hosts'
#     objects but what the servers hold themselves; the count is exact.
BOUNDS = [("handles", 16), ("gdi", 8), ("user", 8), ("private-bytes", 256 * 1024), ("objects", 0)]

TEXTS = {(2, 1): "甲", (2, 2): "乙", (3, 1): "丙", (3, 2): "丁"}
POS = {(2, 1): (3, 92), (2, 2): (33, 92), (3, 1): (3, 82), (3, 2): (33, 82)}


def write(transfers, path):
    # The spreadsheet quits and comes back twice, each time before a
    # CAD-->Excel transfer (odd numbers are CAD-->Excel).
    restarts = sorted({(transfers // 3) // 2 * 2, (2 * transfers // 3) // 2 * 2})
    busy = [t for t in range(7, transfers + 1, 50)]
    cancels = [t for t in range(12, transfers + 1, 25)]
    # Each spreadsheet server refuses the third value put to it: the cell A3
    # of its first CAD-->Excel transfer (1, and the one after each restart).
    refused = [1] + [r + 1 for r in restarts]
    assert not set(refused) & set(cancels) and not set(refused) & set(busy)
    lines = [
        "# A day of use, written by make_soak.py: %d transfers in one program session." % transfers,
        "name " + path.rsplit("/", 1)[-1][:-4],
        'about "%d transfers in one session: busy host, refused cell, cancel, sheet restarts; nothing grows"' % transfers,
        "tags timing",
        'fast-pass skip "the day of use is measured once, in the cell-by-cell pass"',
    ]
    lines += ["growth-bound %s %d" % b for b in BOUNDS]
    lines += ["", "[cad]", "progid AutoCAD.Application", "progid AutoCAD.Application.16", "document Drawing1.dwg active"]
    for k, s in TEXTS.items():
        lines.append('text Drawing1.dwg %d %d 5 "%s"' % (POS[k][0], POS[k][1], s))
    for _ in range(transfers):
        lines += ["pick 0 100", "pick 30 90", "pick 60 80"]
    # Busy for three calls at the start of a transfer: answered after the quiet retries.
    lines += ["after AcadDocuments.Count get nth %d busy 3" % t for t in busy]
    # 取消 in the second cell of a transfer: four selections per whole
    # transfer, two in each cancelled one.
    lines += ["after AcadSelectionSet.SelectByPolygon call nth %d progress-cancel" % (4 * (t - 1) + 2 - 2 * i)
              for i, t in enumerate(cancels)]
    lines += ["", "[sheet]", "workbook Book1 active", "sheet Book1 Sheet1 active"]
    for (r, c), s in TEXTS.items():
        lines.append('cell Book1 Sheet1 %d %d "%s"' % (r, c, s))
    lines.append("fail Range.Value put nth 3")
    lines += ["", "[run]", 'text1 "2"']
    for t in range(1, transfers + 1):
        lines.append("click CAD-->Excel" if t % 2 else "click Excel-->CAD")
        if t % 50 == 0:
            lines.append("measure")
        if t in restarts:
            lines.append("restart-sheet")
    lines += ["", "[expect]"]
    lines += ["outcome back"] * transfers
    lines += ['message "有 1 个单元格未能传送（被 Excel 拒绝），第一个是工作表的 A3。"'] * len(refused)
    lines += ["sets Drawing1.dwg"]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    write(int(sys.argv[1]), sys.argv[2])
