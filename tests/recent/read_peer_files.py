"""The files for other programs, read back by those programs' readers: a
table of palettes and descriptions written through the builders
(export_reference), then every GIMP palette loaded by GIMP itself in one
batch run, every style sheet by a CSS parser and every token file by
Python's json; each reading is held against the format's rules.

argv: the export_reference tool."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import peer_readers as pr  # noqa: E402

GIMP, CSS, JSON = "3", "4", "5"  # ExportKind

THIRTY_SIX = [(i * 7 % 256, (255 - i * 11) % 256, i * i * 3 % 256) for i in range(36)]
# Black, white and channels a reader that works in fractions of one could round the wrong way.
EDGES = [(0, 0, 0), (255, 255, 255), (1, 127, 128), (254, 129, 2), (51, 102, 153), (85, 170, 171)]
CONTROLS = bytes(c for c in range(1, 0x20) if c not in (0x0A, 0x0D))

# (file name as the dialog gives it, UTF-8; colours; description, Latin-1 bytes as the memo holds them)
CASES = [
    ("Empty.gpl", [], b""),
    ("One.gpl", [(255, 128, 0)], b"Orange"),
    ("Full.gpl", THIRTY_SIX, b"Thirty-six\r\nsecond line\r\n\r\nlast line\r\n"),
    ("Edges.gpl", EDGES, b"Gr\xfcn caf\xe9 \xa9 \xff\xa0end\r\nz\xfcrich \xbd\xd7\xf7"),
    ("Marks.gpl", EDGES[:3], b'a */ b "q" \\ c\r\n*/\r\n/ slash first\r\n/*\r\nends in a star*'),
    ("Controls.gpl", EDGES[2:], b"ctl \x00" + CONTROLS + b"\x7f\x85 x\r\nline\x0bwith\x0cfeeds\rlone CR\nlone LF"),
    ("Stem from name.gpl", [(18, 52, 86)], b"\r\nthe first line is empty"),
    ("Fr\u00fchling \u6625.gpl", [(0, 0, 255)], b" \t \x01"),  # blank: the stem, not in Latin-1
    ("Spaced.gpl", [(9, 9, 9)], b"  Spaced name\t \r\n  indented second  "),
    ("evil\nName: x.gpl", [(1, 2, 3)], b""),  # a line break in the name stays inside the name line
]


def main():
    reference = sys.argv[1]
    work = os.path.join(os.getcwd(), "peer-readers-out")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    def write(i, kind, ext, name, colours, description):
        desc = os.path.join(work, "case-%02d.description" % i)
        with open(desc, "wb") as f:
            f.write(description)
        data = subprocess.run([reference, kind, "Mavisto 1.5", name, "@" + desc] +
                              ["#%02X%02X%02X" % c for c in colours], capture_output=True, check=True).stdout
        path = os.path.join(work, "case-%02d.%s" % (i, ext))
        with open(path, "wb") as f:
            f.write(data)
        return path, data

    failures = []
    names = [pr.gimp_name(d, n) for n, _, d in CASES]
    assert len(set(names)) == len(names), "GIMP renames palettes of one name: %s" % names
    gpl = [write(i, GIMP, "gpl", *case) for i, case in enumerate(CASES)]
    palettes, warnings = pr.read_gimp_palettes([path for path, _ in gpl], work)
    if warnings:
        failures.append("GIMP warned: %s" % warnings)
    for i, ((name, colours, description), (path, data)) in enumerate(zip(CASES, gpl)):
        for p in pr.check_gimp(palettes.get(names[i]), data, colours, description):
            failures.append("%s (%s): %s" % (os.path.basename(path), names[i], p))
    unexpected = set(palettes) - set(names)
    if unexpected:
        failures.append("GIMP loaded palettes of other names: %s (all: %s)" % (unexpected, sorted(palettes)))

    for i, (name, colours, description) in enumerate(CASES):
        path, data = write(i, CSS, "css", name, colours, description)
        for p in pr.check_css(pr.read_css(data), colours, description):
            failures.append("%s: %s" % (os.path.basename(path), p))
        path, data = write(i, JSON, "json", name, colours, description)
        try:
            members = pr.read_json(data)
        except ValueError as e:
            failures.append("%s: not JSON: %s" % (os.path.basename(path), e))
            continue
        for p in pr.check_json(members, colours, description):
            failures.append("%s: %s" % (os.path.basename(path), p))

    if failures:
        print("\n".join(failures))
        print("files in %s" % work)
        sys.exit(1)
    print("%d palettes read back by GIMP, tinycss2 and json" % len(CASES))


if __name__ == "__main__":
    main()
