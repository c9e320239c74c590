"""Journey: the program starts over a settings file full of garbage. Its
window comes up on the screen, an error box (for a value of the wrong type)
goes with Return, the picker follows the pointer and picks, and closing it
leaves a settings file that reads back."""
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from picker import A, B, BUTTON, DUE, Desktop, Picker, column_of, message_box  # noqa: E402
import wm  # noqa: E402

GROUP = b"[Mavisto%201.5]\n"

CASES = [
    # name, file content, error box expected, where the window must be (None: anywhere on screen)
    ("binary", bytes(random.Random(8).getrandbits(8) for _ in range(4096)), False, (205, 148)),
    ("wrong_type", GROUP + b"Main%20Window\\Left=abc\nMain%20Window\\Top=260\n", True, (205, 148)),
    ("off_every_screen", GROUP + b"Main%20Window\\Left=3000000000\nMain%20Window\\Top=260\n", False, None),
]


def store_file(d):
    return os.path.join(d.env["XDG_CONFIG_HOME"], "Korvane", "Freeware.ini")


def error_box(d, picker):
    box = message_box(d)
    return box if box != picker.wid else None


def main():
    program = sys.argv[1]
    with Desktop("garbage_settings") as d:
        d.root_pattern(A, B)
        for name, content, box_due, place in CASES:
            os.makedirs(os.path.dirname(store_file(d)), exist_ok=True)
            with open(store_file(d), "wb") as f:
                f.write(content)
            p = Picker(d, program)
            # Where no box is due, a bounded look for one.
            box = d.wait_for(lambda: error_box(d, p), DUE if box_due else 1)
            d.screenshot(f"{name}-started")
            if box_due:
                assert box, f"{name}: no error box"
                assert wm.transient_for(d, box) == wm.norm(p.wid), f"{name}: the error box does not belong to the picker"
                d.activate(box)
                d.key("Return")
                assert d.wait_for(lambda: not error_box(d, p), DUE), f"{name}: the error box did not go with Return"
            else:
                assert not box, f"{name}: an error box for a file that only lacks the values"
            assert p.proc.poll() is None, f"{name}: the program ended"

            p.refresh_geometry()
            assert 0 <= p.x < d.width - 20 and 0 <= p.y < d.height - 20, f"{name}: window at {(p.x, p.y)}"
            if place:
                assert (p.x, p.y) == place, f"{name}: window at {(p.x, p.y)}, expected {place}"

            # Usable: follows the pointer, a key picks.
            p.activate()
            d.move_pointer(column_of(B), 700)
            assert p.wait_swatch(B), f"{name}: the swatch does not follow onto B"
            d.move_pointer(column_of(A), 700)
            assert p.wait_swatch(A), f"{name}: the swatch does not follow onto A"
            d.key("a")
            assert p.wait_frozen(), f"{name}: a key did not pick"
            d.move_pointer(column_of(B), 701)
            # A frozen swatch shows nothing new to wait for: a bounded look.
            assert d.stays(lambda: p.swatch() == A, 0.5), f"{name}: a key did not pick"
            d.screenshot(f"{name}-picked")

            p.click(BUTTON["close"])
            assert d.wait_exit(p.proc, DUE) is not None, f"{name}: the close button did not end the program"
            with open(store_file(d), "rb") as f:
                text = f.read().decode("latin-1")
            for value in ("Left", "Top", "State"):
                assert re.search(rf"^Main%20Window\\{value}=-?\d+$", text, re.M), f"{name}: {value} not saved:\n{text}"
            assert re.search(rf"^Main%20Window\\Left={p.x}$", text, re.M), f"{name}: saved somewhere else:\n{text}"
    print("garbage settings journey passed")


if __name__ == "__main__":
    main()
