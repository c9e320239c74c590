"""The programs that read the palette files made for other programs, driven
from a test: GIMP's own palette loader (GIMP in batch mode, in a profile of
its own), a CSS parser (tinycss2) and Python's json. Each reader gives back
what it understood, as plain Python values; judging it is the caller's job.

    read_gimp_palettes(paths, workdir)  -> {name: GimpPalette}, [warning, ...]   one GIMP run for all
    read_css(data)                      -> CssSheet
    read_json(data)                     -> [(key, value), ...]    members in file order

GIMP reads every file of its palette folder at start-up and starts slowly, so
read_gimp_palettes takes all the files at once. Its profile, home and cache
folders live under workdir: the run never reads or writes the user's own.
"""
import os
import re
import shutil
import subprocess
from dataclasses import dataclass, field


@dataclass
class GimpPalette:
    columns: int
    colours: list = field(default_factory=list)  # (r, g, b) as GIMP's gimp-palette-get-colors gives them
    names: list = field(default_factory=list)    # each entry's name (gimp-palette-entry-get-name)


# Script-Fu: one line a palette, ("palette" NAME COLUMNS (COUNT #((R G B) ...)) (ENTRYNAME ...)), the texts
# as lists of character codes, so that no escaping of the interpreter's stands between GIMP and the test.
GIMP_DUMP = """
(define (peer-codes text) (map char->integer (string->list text)))
(define (peer-names palette count)
  (let loop ((i (- count 1)) (names '()))
    (if (< i 0) names
        (loop (- i 1) (cons (peer-codes (car (gimp-palette-entry-get-name palette i))) names)))))
(let ((out (open-output-file "%s")))
  (for-each
    (lambda (palette)
      (let* ((colors (gimp-palette-get-colors palette)))
        (write (list "palette" (peer-codes palette) (car (gimp-palette-get-columns palette)) colors
                     (peer-names palette (car colors)))
               out)
        (newline out)))
    (cadr (gimp-palettes-get-list "")))
  (close-output-port out))
"""

# Only the palettes of the test: GIMP's own stay out, and start-up is quick.
GIMPRC = '(palette-path "${gimp_dir}/palettes")\n'


def gimp_console():
    for name in ("gimp-console-2.10", "gimp-console"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("GIMP is not installed (Debian package gimp)")


def scheme_string(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


def parse_sexp(text):
    """The few forms the dump writes: lists, vectors, integers and plain strings."""
    tokens = re.findall(r'#\(|\(|\)|"[^"\\]*"|-?\d+', text)
    pos = 0

    def form():
        nonlocal pos
        tok = tokens[pos]
        pos += 1
        if tok in ("(", "#("):
            items = []
            while tokens[pos] != ")":
                items.append(form())
            pos += 1
            return items
        if tok.startswith('"'):
            return tok[1:-1]
        return int(tok)
    return form()


def read_gimp_palettes(paths, workdir, timeout=120):
    """Copies each file into the palette folder of a fresh GIMP profile,
    starts GIMP once in batch mode and asks it for every palette it
    loaded. Gives {name: GimpPalette}, GIMP's built-in "Color History"
    left out (two files of one name would be renamed by GIMP, so names
    must differ), and the warnings GIMP gave while reading."""
    profile = os.path.join(workdir, "gimp-profile")
    home = os.path.join(workdir, "gimp-home")
    shutil.rmtree(profile, ignore_errors=True)
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(profile, "palettes"))
    os.makedirs(home)
    for i, path in enumerate(paths):
        shutil.copyfile(path, os.path.join(profile, "palettes", "file-%02d.gpl" % i))
    with open(os.path.join(profile, "gimprc"), "w") as f:
        f.write(GIMPRC)
    dump = os.path.join(workdir, "gimp-dump.txt")
    script = os.path.join(workdir, "gimp-dump.scm")
    with open(script, "w") as f:
        f.write(GIMP_DUMP % scheme_string(dump))

    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
    env.update(GIMP2_DIRECTORY=profile, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"))
    run = subprocess.run([gimp_console(), "-i", "-n", "-f", "-c", "--no-splash",
                          "-b", '(load "%s")' % scheme_string(script), "-b", "(gimp-quit 0)"],
                         env=env, capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL)
    if run.returncode != 0 or not os.path.exists(dump):
        raise RuntimeError("GIMP did not read the palettes (exit %d):\n%s" %
                           (run.returncode, run.stderr.decode(errors="replace")))
    palettes = {}
    with open(dump) as f:
        for line in f:
            _, name, columns, (count, colours), names = parse_sexp(line)
            name = "".join(map(chr, name))
            if name == "Color History":
                continue
            assert count == len(colours), line
            palettes[name] = GimpPalette(columns, [tuple(c) for c in colours],
                                         ["".join(map(chr, n)) for n in names])
    warnings = [line for line in run.stderr.decode(errors="replace").splitlines() if "Warning" in line]
    return palettes, warnings


@dataclass
class CssSheet:
    encoding: str
    comments: list      # the text inside each top-level /* */, in order
    rules: list         # (prelude, [(property, value), ...]) of each qualified rule
    at_rules: list      # the names of the at-rules
    errors: list        # what the parser could not read


def read_css(data):
    import tinycss2  # Debian package python3-tinycss2
    nodes, encoding = tinycss2.parse_stylesheet_bytes(data, skip_comments=False, skip_whitespace=True)
    sheet = CssSheet(encoding.name, [], [], [], [])
    for node in nodes:
        if node.type == "comment":
            sheet.comments.append(node.value)
        elif node.type == "at-rule":
            sheet.at_rules.append(node.lower_at_keyword)
        elif node.type == "qualified-rule":
            declarations = []
            for d in tinycss2.parse_declaration_list(node.content, skip_comments=True, skip_whitespace=True):
                if d.type == "declaration":
                    declarations.append((d.name, tinycss2.serialize(d.value).strip()))
                else:
                    sheet.errors.append(d)
            sheet.rules.append((tinycss2.serialize(node.prelude).strip(), declarations))
        else:
            sheet.errors.append(node)
    return sheet


def read_json(data):
    """Strict: the bytes must be UTF-8 and the text JSON with no raw control
    characters; members stay in file order, duplicates included."""
    import json
    return json.loads(data.decode("utf-8"), object_pairs_hook=list)


# ---------------------------------------------------------------- what each reader must find

def description_lines(description):
    """The lines of an 8-bit (Latin-1) description, split at CR LF, CR or LF."""
    text = description.decode("latin-1")
    return re.split(r"\r\n|\r|\n", text) if text else []


def spaced(text):
    """Control characters but tab as spaces."""
    return "".join(" " if ord(c) < 0x20 and c != "\t" else c for c in text)


def file_stem(file_name):
    """The name without folder and without every occurrence of its extension."""
    base = file_name.rsplit("/", 1)[-1]
    ext = os.path.splitext(base)[1]
    return base.replace(ext, "") if ext else base


def gimp_name(description, file_name):
    """The palette's name as GIMP shows it: the first line, else the stem."""
    lines = description_lines(description)
    name = spaced(lines[0]).strip(" \t") if lines else ""
    return name or spaced(file_stem(file_name)).strip(" \t")


def check_gimp(palette, data, colours, description):
    """Problems of a GIMP palette file and of what GIMP read from it."""
    problems = []
    if palette is None:
        return ["GIMP did not load the palette"]
    if palette.columns != 6:
        problems.append("columns %d" % palette.columns)
    if palette.colours != [tuple(c) for c in colours]:
        problems.append("colours %s" % palette.colours)
    want_names = ["#%02X%02X%02X" % tuple(c) for c in colours]
    if palette.names != want_names:
        problems.append("entry names %s" % palette.names)
    # GIMP skips comments: read them as the format defines them.
    if b"\r" in data:
        problems.append("a CR in the file")
    lines = data.decode("utf-8").split("\n")
    comments = [line for line in lines if line.startswith("#")]
    want = ["# " + spaced(line) if line else "#" for line in description_lines(description)[1:]]
    if comments != want:
        problems.append("comments %r, want %r" % (comments, want))
    if lines[:1] != ["GIMP Palette"] or lines[-1] != "":
        problems.append("not a palette file ending in a line break")
    return problems


def check_css(sheet, colours, description):
    problems = []
    if sheet.encoding != "utf-8":
        problems.append("read as %s" % sheet.encoding)
    if sheet.errors:
        problems.append("parse errors %s" % sheet.errors)
    want_rules = [(":root", [("--pick-%d" % (i + 1), "#%02x%02x%02x" % tuple(c)) for i, c in enumerate(colours)])]
    if sheet.rules != want_rules:
        problems.append("rules %s" % sheet.rules)
    lines = description_lines(description)
    if not lines:
        if sheet.comments:
            problems.append("comments %r for no description" % sheet.comments)
        return problems
    if len(sheet.comments) != 1:
        return problems + ["comments %r" % sheet.comments]
    # A block comment: "/*", one " * " line a line, " */".
    inner = sheet.comments[0].split("\n")
    if inner[0] != "" or inner[-1] != " " or not all(line == " *" or line.startswith(" * ") for line in inner[1:-1]):
        return problems + ["comment %r" % sheet.comments[0]]
    read = [line[3:] for line in inner[1:-1]]
    want = [spaced(line).replace("*/", "* /") for line in lines]
    if read != want:
        problems.append("comment lines %r, want %r" % (read, want))
    return problems


def check_json(members, colours, description):
    want = [("$description", "\n".join(description_lines(description)))] if description else []
    want += [("pick-%d" % (i + 1), [("$type", "color"), ("$value", "#%02x%02x%02x" % tuple(c))])
             for i, c in enumerate(colours)]
    return [] if members == want else ["members %r, want %r" % (members, want)]
