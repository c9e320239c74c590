"""Journey: the palette saved for other programs through the save popup, the
description dialog and the real save dialog: a GIMP palette, CSS variables
and JSON tokens, each holding exactly the builders' bytes, read back by GIMP
itself, a CSS parser and json, with the picks and the typed description.

argv: the program, then the export_reference tool."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from palette import Desktop, Saves, palette_with_picks  # noqa: E402
import peer_readers as pr  # noqa: E402

# Black and white, and channels a reader working in fractions of one could round the wrong way.
PICKS = [(0, 0, 0), (255, 255, 255), (1, 127, 128)]
KINDS = {"g": ("3", "GIMP Palette..."), "c": ("4", "CSS Variables..."), "j": ("5", "JSON Tokens...")}


def main():
    program, reference = sys.argv[1], sys.argv[2]
    with Desktop("peer_saves") as d:
        _, pal = palette_with_picks(d, program, PICKS)
        s = Saves(d, pal, reference, PICKS, KINDS, folder="for other programs")

        # The first line names the GIMP palette; a "*/" must not end the CSS
        # comment; quotes and backslashes are escaped in JSON; "\u00e9" is
        # Latin-1 in the memo and UTF-8 in every file.
        dlg = s.describe("g")
        s.type_lines(["Caf\u00e9 picks", 'keep */ "this" \\ too'])
        s.shot_once("description")
        description = 'Caf\u00e9 picks\r\nkeep */ "this" \\ too'
        gpl, gpl_bytes = s.save(dlg, "g", "picks.gpl", description)
        # The other two keep the description (the dialog shows it selected).
        dlg = s.describe("c")
        _, css = s.save(dlg, "c", "picks.css", description)
        dlg = s.describe("j")
        _, tokens = s.save(dlg, "j", "picks.json", description)
        d.screenshot("saved")

        latin1 = description.encode("latin-1")
        palettes, warnings = pr.read_gimp_palettes([gpl], os.path.join(d.tmp, "gimp"))
        name = pr.gimp_name(latin1, gpl)
        problems = ["GIMP warned: %s" % warnings] if warnings else []
        problems += ["gpl: " + p for p in pr.check_gimp(palettes.get(name), gpl_bytes, PICKS, latin1)]
        problems += ["css: " + p for p in pr.check_css(pr.read_css(css), PICKS, latin1)]
        problems += ["json: " + p for p in pr.check_json(pr.read_json(tokens), PICKS, latin1)]
        assert name == "Caf\u00e9 picks", name
        assert not problems, "\n".join(problems)
    print("peer saves journey passed")


if __name__ == "__main__":
    main()
