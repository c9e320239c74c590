// TScreen: the desktop's monitors as the program sees them, its forms and
// the cursor table (Forms.h).
#include "platform/classlib/Backend.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/Monitors.h"

TScreen* Screen = nullptr;

int TScreen::Width() const {
  TMonitorLayout l = DesktopMonitors();
  return l.Monitors.empty() ? 0 : l.ScreenBounds(l.Monitors.front()).Width();
}

int TScreen::Height() const {
  TMonitorLayout l = DesktopMonitors();
  return l.Monitors.empty() ? 0 : l.ScreenBounds(l.Monitors.front()).Height();
}

TRect TScreen::WorkAreaRect() const {
  TMonitorLayout l = DesktopMonitors();
  return l.Monitors.empty() ? TRect{} : l.ScreenWorkArea(l.Monitors.front());
}

std::vector<TRect> TScreen::MonitorRects() const {
  TMonitorLayout l = DesktopMonitors();
  std::vector<TRect> out;
  for (const TMonitor& m : l.Monitors) out.push_back(l.ScreenBounds(m));
  return out;
}

std::vector<TRect> TScreen::MonitorWorkAreas() const {
  TMonitorLayout l = DesktopMonitors();
  std::vector<TRect> out;
  for (const TMonitor& m : l.Monitors) out.push_back(l.ScreenWorkArea(m));
  return out;
}

TForm* TScreen::ActiveForm() const {
  for (TForm* f : forms_)
    if (f->Active()) return f;
  return nullptr;
}

TForm* TScreen::DialogOwner() const {
  if (TForm* f = ActiveForm()) return f;
  auto shown = [](TForm* f) { return f && f->Visible() && f->Host() && f->Host()->Mapped(); };
  if (shown(lastActive_)) return lastActive_;
  TForm* main = Application ? Application->MainForm() : nullptr;
  return shown(main) ? main : nullptr;
}

bool TScreen::SetCustomCursor(TCursor number, const std::string& pngPath, int hotX, int hotY) {
  return Backend().SetCustomCursor(number, pngPath, hotX, hotY);
}

bool TScreen::HasCursor(TCursor number) const { return Backend().HasCursor(number); }
