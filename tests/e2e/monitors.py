"""Logical monitors (RandR 1.5) on a journey's one Xvfb screen.

The X server forgets the monitors a client set when that client goes, so
they are set through a display connection that this object holds for as long
as it lives. The server tells its clients of every change (the toolkit
follows RandR monitors on X11)."""
import ctypes
import ctypes.util


class _Monitor(ctypes.Structure):
    _fields_ = [("name", ctypes.c_ulong), ("primary", ctypes.c_int), ("automatic", ctypes.c_int),
                ("noutput", ctypes.c_int), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int), ("mwidth", ctypes.c_int),
                ("mheight", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong))]


class _Resources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("configTimestamp", ctypes.c_ulong), ("ncrtc", ctypes.c_int),
                ("crtcs", ctypes.c_void_p), ("noutput", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong)),
                ("nmode", ctypes.c_int), ("modes", ctypes.c_void_p)]


class Monitors:
    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.r = ctypes.CDLL(ctypes.util.find_library("Xrandr"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.r.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_Monitor)]
        self.r.XRRDeleteMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        self.r.XRRGetScreenResources.restype = ctypes.POINTER(_Resources)
        self.r.XRRGetScreenResources.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.r.XRRFreeScreenResources.argtypes = [ctypes.POINTER(_Resources)]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("no display for the monitors")
        self.root = self.x.XDefaultRootWindow(self.dpy)
        res = self.r.XRRGetScreenResources(self.dpy, self.root)
        self.output = res.contents.outputs[0]  # Xvfb's one output
        self.r.XRRFreeScreenResources(res)

    def set(self, name, x, y, width, height, primary=False, with_output=False):
        """Adds (or replaces) a monitor. The one that takes the screen's output
        stands in for it: the whole-screen monitor is not listed any more."""
        outputs = (ctypes.c_ulong * 1)(self.output)
        m = _Monitor(self.x.XInternAtom(self.dpy, name.encode(), 0), int(primary), 0, 1 if with_output else 0,
                     x, y, width, height, width * 254 // 960, height * 254 // 960,
                     outputs if with_output else None)
        self.r.XRRSetMonitor(self.dpy, self.root, ctypes.byref(m))
        self.x.XSync(self.dpy, 0)

    def delete(self, name):
        self.r.XRRDeleteMonitor(self.dpy, self.root, self.x.XInternAtom(self.dpy, name.encode(), 0))
        self.x.XSync(self.dpy, 0)

    def close(self):
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None
