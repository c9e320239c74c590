"""A native Wayland window for the screen-cast journeys (GTK 4): maximised
on the first monitor, of a ground no window of the program has (so a
window of it shows where it is), with STRIPES one-pixel columns of known
colours and two solid fields; and a small window of one colour (OTHER)
that the journeys give the focus to. Prints "shown" once they are drawn.

    stripes_window.py [TITLE]
"""
import sys

import gi

gi.require_version("Gtk", "4.0")
from gi.repository import GLib, Gtk  # noqa: E402

STRIPES_X, STRIPES_Y, STRIPES_H = 40, 40, 400
# Each stripe's colour: every channel differs from its neighbours' (27 of them).
STRIPES = [((37 * i + 11) % 256, (91 * i + 50) % 256, (53 * i + 200) % 256) for i in range(27)]
GROUND = (0x20, 0xC0, 0x40)
OTHER = (0x7F, 0x00, 0x7F)  # a small window beside it, to give the focus to
FIELDS = [((60, 480, 200, 200), (0xAA, 0x33, 0x11)), ((300, 480, 200, 200), (0x33, 0x66, 0xAA))]


def draw(_area, cr, _w, _h, _data):
    cr.set_source_rgb(GROUND[0] / 255, GROUND[1] / 255, GROUND[2] / 255)
    cr.paint()
    for i, (r, g, b) in enumerate(STRIPES):
        cr.set_source_rgb(r / 255, g / 255, b / 255)
        cr.rectangle(STRIPES_X + i, STRIPES_Y, 1, STRIPES_H)
        cr.fill()
    for (x, y, w, h), (r, g, b) in FIELDS:
        cr.set_source_rgb(r / 255, g / 255, b / 255)
        cr.rectangle(x, y, w, h)
        cr.fill()


def main():
    title = sys.argv[1] if len(sys.argv) > 1 else "stripes"
    app = Gtk.Application(application_id=None)

    def activate(app):
        win = Gtk.ApplicationWindow(application=app, title=title)
        area = Gtk.DrawingArea()
        area.set_draw_func(draw, None)
        win.set_child(area)
        win.set_decorated(False)
        win.set_default_size(1280, 720)
        win.maximize()  # a normal window: the picker comes up above it
        win.present()
        other = Gtk.Window(application=app, title=title + "-other")
        area2 = Gtk.DrawingArea()

        def paint(_a, cr, _w, _h, _d):
            cr.set_source_rgb(OTHER[0] / 255, OTHER[1] / 255, OTHER[2] / 255)
            cr.paint()
        area2.set_draw_func(paint, None)
        other.set_child(area2)
        other.set_decorated(False)
        other.set_default_size(120, 120)

        def shown():
            print("shown", flush=True)
            return False

        def then_other():
            other.present()  # after the big one has filled the monitor: above it
            GLib.timeout_add(300, shown)
            return False
        GLib.timeout_add(300, then_other)
    app.connect("activate", activate)
    app.run([])


if __name__ == "__main__":
    main()
