"""A stand-in for a screen reader on an AT-SPI bus, for the accessibility
benchmark: it listens to the events a reader listens to, and for each one
reads the source's name and role as a reader does before it speaks. Runs
with a Python that sees pyatspi (Debian's python3-pyatspi); finds the bus
through AT_SPI_BUS_ADDRESS. On SIGTERM it prints how many events it heard."""
import signal
import sys

import pyatspi
from gi.repository import GLib

EVENTS = ["object:property-change", "object:text-changed", "object:state-changed", "object:children-changed",
          "object:text-caret-moved", "object:value-changed", "object:selection-changed", "focus:", "window"]

heard = 0


def on_event(event):
    global heard
    heard += 1
    try:
        event.source.name, event.source.getRoleName()
    except Exception:  # the source went meanwhile
        pass


def main():
    loop = GLib.MainLoop()

    def stop():
        loop.quit()
        return GLib.SOURCE_REMOVE
    # A Python signal handler would wait for the loop to hand control back.
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
    for e in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, e)
    print("listening", flush=True)
    loop.run()
    print(heard, flush=True)


if __name__ == "__main__":
    sys.exit(main())
