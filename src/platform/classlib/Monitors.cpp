/*
 * Converts points and rectangles between the toolkit's scaled desktop pixels and physical screen
 * pixels. DesktopMonitors takes a snapshot of the toolkit's screens, and the layout's methods work
 * on that snapshot alone, so a layout kept across a monitor change gives old answers. A point
 * conversion picks the monitor first, then scales the offset from that monitor's corner.
 */
#include "platform/classlib/Monitors.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>

namespace {

// Halves go away from zero, so offsets on both sides of a corner mirror each other: 2.5 gives 3,
// -2.5 gives -3.
int RoundAway(double v) { return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

TPoint TopLeft(const TRect& r) { return {r.Left, r.Top}; }

// Native pixels of a desktop rectangle inside monitor m.
TRect NativeOf(const TRect& r, const TMonitor& m) {
  const TPoint o = TopLeft(m.Desktop);
  int left = o.X + RoundAway((r.Left - o.X) * m.Scale);
  int top = o.Y + RoundAway((r.Top - o.Y) * m.Scale);
  // The size is rounded apart from the corner: at scale 1.5, offset 1 and width 1 both become 2,
  // so the right edge lands at 4, not 3.
  return Bounds(left, top, RoundAway(r.Width() * m.Scale), RoundAway(r.Height() * m.Scale));
}

long long DistanceSquared(const TRect& r, TPoint p) {
  // Right and Bottom are exclusive: with Right 100, x = 99 gives 0 and x = 100 gives 1.
  long long dx = p.X < r.Left ? r.Left - p.X : (p.X >= r.Right ? p.X - r.Right + 1 : 0);
  long long dy = p.Y < r.Top ? r.Top - p.Y : (p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0);
  return dx * dx + dy * dy;
}

template <class RectOf>
const TMonitor* Holding(const std::vector<TMonitor>& monitors, TPoint p, RectOf rectOf) {
  const TMonitor* best = nullptr;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (const TMonitor& m : monitors) {
    long long d = DistanceSquared(rectOf(m), p);
    // Strictly less, so where monitors overlap the earlier entry wins; the result is null only for
    // an empty list.
    if (d < bestDistance) {
      best = &m;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

TPoint TMonitorLayout::NativeOrigin() const { return Monitors.empty() ? TPoint{} : TopLeft(Monitors.front().Desktop); }

TRect TMonitorLayout::ScreenBounds(const TMonitor& m) const {
  const TPoint o = NativeOrigin();
  return NativeOf(m.Desktop, m).Offset(-o.X, -o.Y);
}

TRect TMonitorLayout::ScreenWorkArea(const TMonitor& m) const {
  const TPoint o = NativeOrigin();
  return NativeOf(m.DesktopWorkArea, m).Offset(-o.X, -o.Y);
}

const TMonitor* TMonitorLayout::HoldingDesktop(TPoint p) const {
  return Holding(Monitors, p, [](const TMonitor& m) { return m.Desktop; });
}

const TMonitor* TMonitorLayout::HoldingNative(TPoint p) const {
  return Holding(Monitors, p, [](const TMonitor& m) { return NativeOf(m.Desktop, m); });
}

TPoint TMonitorLayout::ScreenFromDesktop(TPoint d) const {
  const TPoint origin = NativeOrigin();
  const TMonitor* m = HoldingDesktop(d);
  if (!m) return d;
  const TPoint o = TopLeft(m->Desktop);
  // With the primary at 0 and this monitor at 1920, scale 2, x = 2020 becomes 1920 + 200 = 2120.
  return {o.X + RoundAway((d.X - o.X) * m->Scale) - origin.X, o.Y + RoundAway((d.Y - o.Y) * m->Scale) - origin.Y};
}

TPoint TMonitorLayout::DesktopFromScreen(TPoint s) const {
  const TPoint origin = NativeOrigin();
  const TPoint native{s.X + origin.X, s.Y + origin.Y};
  const TMonitor* m = HoldingNative(native);
  if (!m || m->Scale <= 0) return native;
  const TPoint o = TopLeft(m->Desktop);
  return {o.X + RoundAway((native.X - o.X) / m->Scale), o.Y + RoundAway((native.Y - o.Y) / m->Scale)};
}

TMonitorLayout DesktopMonitors() {
  TMonitorLayout layout;
  if (!qGuiApp) return layout;
  QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&layout](QScreen* s) {
    const QRect g = s->geometry(), a = s->availableGeometry();
    layout.Monitors.push_back({Bounds(g.x(), g.y(), g.width(), g.height()), Bounds(a.x(), a.y(), a.width(), a.height()),
                               s->devicePixelRatio()});
  };
  // NativeOrigin reads the first entry, so the primary must go in before the others.
  if (primary) add(primary);
  for (QScreen* s : QGuiApplication::screens())
    if (s != primary) add(s);
  return layout;
}

TPoint PrimaryNativeOrigin() {
  QScreen* s = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  if (!s) return {};
  // NOTE: not scaled: the toolkit keeps a monitor's native top-left corner.
  const QPoint p = s->geometry().topLeft();
  return {p.x(), p.y()};
}
