// The picker window's behaviour: start-up, the tick, pick and release, the
// magnifier, the window chrome and the copy menus.
#include "platform/classlib/Monitors.h"
#include "platform/os/Clipbrd.h"
#include "colour/CopyCaptions.h"
#include "app/pickerform_u.h"
#include "colour/zox_wrn_utilz.h"
#include "raster/Rounding.h"
#include "platform/os/Session.h"

#include "recent/exportdesc_u.h"
#include "recent/infoform_u.h"
#include "recent/RecentFormParts.h"
#include "recent/Menimal.h"
#include "recent/recentform_u.h"

#include <algorithm>

namespace {

// Marker size per zoom level: about one enlarged pixel plus one on each side.
struct TZoomMarker {
  int level, width, height;
};
// Must list the levels in the order of btZoom, since SetZoom uses one index for both. Not every
// marker is square, because the captured area is rounded to whole pixels: at 40 it is 10 x 8
// pixels for a 207 x 155 picture, so a pixel becomes about 20.7 x 19.4, and two more each way give
// 23 x 21.
constexpr TZoomMarker kMarkers[] = {{10, 7, 7},   {15, 9, 9},   {20, 12, 12}, {25, 14, 14},
                                    {30, 17, 17}, {35, 20, 21}, {40, 23, 21}};

}  // namespace

// ---------------------------------------------------------------- start-up

void Tpickerform::FormCreate(TObject*) {
  RecentPlaced = false;
  if (RegisterHandCursor()) {
    for (TZoAATLabel* l : ValueLabels()) l->SetCursor(crZoHand);
    for (TZoAATLabel* l : btZoom) l->SetCursor(crZoHand);
  }
  deformreg->ApplyStoredPlacement();
  Application->SetHintColor(0x99F8FF);
  Application->HintPause = 200;
  SetHeight(124);
  MagnifierHidden = true;
  OnTop = false;
  Tracking = true;
  SetZoom(25);
  pickert->SetEnabled(true);
  SetValueHints(false);
  UseSession(WaylandSession(), WaylandSession() ? std::make_unique<TDesktopColorPick>() : nullptr);
  FollowActivation();
  // The title icons follow every change of the active window.
  Screen->OnActiveFormChange = [this](TObject* s) { timeforakTimer(s); };
  UpdateTitleIcons();
  Screen->OnFormsBroughtOntoMonitors = [this](const std::vector<TForm*>& moved) { KeepRecentBeside(moved); };
}

void Tpickerform::FormDestroy(TObject*) {
  Screen->OnActiveFormChange = nullptr;
  Screen->OnFormsBroughtOntoMonitors = nullptr;
  deformreg->RecordPlacement();
}

void Tpickerform::FormActivate(TObject*) { FollowActivation(); }

void Tpickerform::FormDeactivate(TObject*) {
  FollowActivation();
  // Asserts the topmost state again each time another window takes over; without On Top it does
  // nothing.
  KeepOnTop();
}

// ---------------------------------------------------------------- label styles

void Tpickerform::SetLabelStyle(TZoAATLabel* label, TLabelLook look) {
  TColor font, shadow;
  switch (look) {
    case llDim:
      font = 0x999999;
      shadow = 0xC0C0C0;
      break;
    case llNormal:
      font = 0x535353;
      shadow = 0xC0C0C0;
      break;
    case llHighlight:
      font = kSkinAccent;
      shadow = 0xC37322;
      break;
    default: return;
  }
  if (label->Font().Color != font) {
    label->Font().Color = font;
    label->Font().Changed();
  }
  label->Effect().FontEffect().Shadow().SetColor(shadow);
}

void Tpickerform::ResetValueLabels() {
  for (TZoAATLabel* l : ValueLabels()) SetLabelStyle(l, llNormal);
}

void Tpickerform::SetValueHints(bool show) {
  for (TZoAATLabel* l : ValueLabels()) l->SetShowHint(show);
}

// ---------------------------------------------------------------- the tick

void Tpickerform::pickertTimer(TObject*) {
  if (!Active()) return;
  // The position, then one fresh screen read for the swatch and the four
  // texts, so they always describe the same pixel; the magnifier's area is
  // read with them.
  const TPointerSample s = btopmag2->Visible() && !Application->Minimized() && WindowState() != wsMinimized
                               ? MagnifierStep()
                               : pickert->ReadPositionAndColor();
  // The step may have ended Live (a handler it ran): then the rest stays undone.
  if (!Tracking) return;
  if (!s.OnScreen) {
    ShowNoValue();  // the pointer is where no picture of the screen reaches
    return;
  }
  ShowReading(s.Colour, &s.Position);
  TraceShown(s);
}

void Tpickerform::ShowReading(ColorRef colour, const TPoint* position) {
  ShowColour(colour);
  lbPxl->SetCaption(position ? std::to_string(position->X) + " x " + std::to_string(position->Y) : kNoValue);
}

void Tpickerform::ShowColour(ColorRef colour) {
  pncolor->SetColor(colour);
  lbRGB->SetCaption(FormatColor(colour, ccRGB));
  lbCMY->SetCaption(FormatColor(colour, ccCMYK));
  lbHEX->SetCaption(HashHex(colour));
  lbHSB->SetCaption(FormatColor(colour, ccHSB));
}

void Tpickerform::ShowPadlock(bool frozen) {
  pgembok->SetVisible(frozen);
  // The padlock's meaning, for those who cannot see it.
  pncolor->SetAccessibleDescription(frozen ? "frozen" : "live");
}

void Tpickerform::FollowActivation() {
  // The tick does nothing unless this window is active: no ticks then.
  pickert->SetStandby(!Active());
  UpdateLive();
}

void Tpickerform::FormKeyDown(TObject*, unsigned short&, TShiftState) {
  if (Tracking) {
    if (PickThroughSession()) return;
    const TPointerSample s = pickert->ReadPositionAndColor();
    if (!s.OnScreen) {
      // Nothing under the pointer can be read: no colour to pick.
      lbpickhint->SetActive(false);
      lbpickhint->SetActive(true);
      return;
    }
    Freeze(s.Colour, TPickSource::Screen);
  } else {
    lbpickhint2->SetActive(false);
    lbpickhint2->SetVisible(false);
    Tracking = true;
    pickert->SetEnabled(true);
    ShowPadlock(false);
    SetValueHints(false);
    lbpickhint->SetVisible(true);
    lbpickhint->SetActive(true);
    AfterRelease();
    UpdateLive();
  }
}

void Tpickerform::Freeze(ColorRef colour, TPickSource source) {
  lbpickhint->SetActive(false);
  lbpickhint->SetVisible(false);
  Tracking = false;
  pickert->SetEnabled(false);
  PickedByDesktop = source == TPickSource::Desktop;
  PickPositionKnown = source == TPickSource::Screen;
  // A screen pick keeps the reading the last tick showed; the desktop's
  // colour is shown as a reading with no position.
  if (source == TPickSource::Desktop) ShowReading(colour, nullptr);
  ShowPadlock(true);
  SetValueHints(true);
  if (!PickPositionKnown) lbPxl->SetShowHint(false);  // it offers no copy
  if (RecentForm) RecentForm->AddRecentPick(colour);
  if (OnPick) OnPick(colour);
  lbpickhint2->SetVisible(true);
  lbpickhint2->SetActive(true);
  UpdateLive();
}

// ---------------------------------------------------------------- magnifier

void Tpickerform::ToggleMagnifier() {
  if (MagnifierHidden) {
    // The old skin goes before the height changes and the new one comes after it, so the two are
    // never shown together. The other branch keeps the same order.
    FrmShpLo->SetVisible(false);
    SetHeight(255);
    FrmShpHi->SetVisible(true);
    MagnifierHidden = false;
    btopmag2->SetVisible(true);
    btopmag1->SetVisible(false);
  } else {
    FrmShpHi->SetVisible(false);
    SetHeight(124);
    FrmShpLo->SetVisible(true);
    MagnifierHidden = true;
    btopmag2->SetVisible(false);
    btopmag1->SetVisible(true);
  }
}

void Tpickerform::SetZoom(int z) {
  ZoomDivisor = z + 1;
  for (const TZoomMarker& m : kMarkers) {
    if (m.level != z) continue;
    pickblock->SetWidth(m.width);
    pickblock->SetHeight(m.height);
    for (int i = 0; i < 7; ++i) {
      SetLabelStyle(btZoom[std::size_t(i)], kMarkers[i].level == z ? llHighlight : llDim);
      btZoom[std::size_t(i)]->SetAccessibleChecked(kMarkers[i].level == z);
    }
    return;
  }
}

TPointerSample Tpickerform::MagnifierStep() {
  // Both in screen coordinates: the window's corners go through the monitor's scale.
  const TPoint topLeft = ClientToScreen({0, 0}), bottomRight = ClientToScreen({Width(), Height()});
  const TRect window{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
  const TSize half{int(RoundHalfEven(double(MagWin->Width()) / ZoomDivisor)),
                   int(RoundHalfEven(double(MagWin->Height()) / ZoomDivisor))};
  // Nothing is captured while the pointer is over this window.
  bool copied = false;
  TBitmap& captured = magnifierCapture_;
  const TPointerSample s = pickert->ReadPositionColorAndArea(half, window, captured, copied);
  if (copied && !magnifierShown_.SameAs(captured, ZoomDivisor)) {
    // The enlargement lands 19 picture rows up: its top rows are never in view.
    TRect dest = MagWin->BoundsRect();
    MagWin->Canvas().StretchDraw(dest, captured);
    MagWin->Invalidate();
    magnifierShown_.Remember(captured, ZoomDivisor);
  }
  return s;
}

// ---------------------------------------------------------------- chrome

void Tpickerform::ToggleOnTop() {
  if (!OnTop) {
    ApplyTopmost(true);
    btsisontop2->SetVisible(true);
    btsisontop1->SetVisible(false);
    OnTop = true;
  } else {
    ApplyTopmost(false);
    btsisontop2->SetVisible(false);
    btsisontop1->SetVisible(true);
    OnTop = false;
  }
}

void Tpickerform::KeepOnTop() {
  if (OnTop) ApplyTopmost(true);
}

void Tpickerform::UpdateTitleIcons() {
  bool active = Active();
  ficog->SetVisible(!active);
  ficoc->SetVisible(active);
  if (RecentForm) {
    bool recentActive = RecentForm->Active();
    RecentForm->ficog->SetVisible(!recentActive);
    RecentForm->ficoc->SetVisible(recentActive);
  }
}

void Tpickerform::MinimizeToTray() {
  // The icon is enabled before the window hides, so there is something to click to bring it back.
  trayutil->SetEnabled(true);
  trayutil->HideToTray();
}

void Tpickerform::OnlyOnceOtherInstance(TObject*, std::uint32_t, const std::vector<std::string>&) {
  // When the icon is off, the window is not in the tray, and a second start is left without an
  // answer here.
  if (!trayutil->Enabled()) return;
  // Without a tray to click, the balloon would point at nothing: the hidden
  // copy comes back instead.
  if (!trayutil->InTray()) {
    trayutil->RestoreFromTray();
    return;
  }
  trayutil->ShowBalloonHint("Mavisto", "The Mavisto is already running.\rClick the icon to open the Picker.", 1, 10);
}

void Tpickerform::SetRecentFrmPos() {
  if (!RecentForm) return;
  // The primary screen's width in the coordinates of the windows' places:
  // Screen->Width() counts physical pixels, which at a scale of 2 are twice
  // as many, and the palette would be put to the right past the screen's edge.
  const TMonitorLayout monitors = DesktopMonitors();
  int w = monitors.Monitors.empty() ? Screen->Width() : monitors.Monitors.front().Desktop.Right;
  if (Left() > w - (2 * Width() + 5))
    RecentForm->SetLeft(Left() - 5 - RecentForm->Width());
  else
    RecentForm->SetLeft(Left() + Width() + 5);
  RecentForm->SetTop(Top());
  RecentForm->deformreg->RecordPlacement();
  RecentForm->deformreg->ApplyStoredPlacement();
}

void Tpickerform::KeepRecentBeside(const std::vector<TForm*>& moved) {
  if (!RecentForm || !RecentPlaced) return;  // placed beside the picker at its first showing anyway
  auto movedOne = [&moved](const TForm* f) { return std::find(moved.begin(), moved.end(), f) != moved.end(); };
  const bool overlap = !RecentForm->BoundsRect().Intersect(BoundsRect()).IsEmpty();
  if (movedOne(RecentForm) || (movedOne(this) && overlap)) SetRecentFrmPos();
}

void Tpickerform::ToggleRecentPicks() {
  if (!RecentForm) return;
  if (RecentForm->Visible()) {
    RecentForm->Close();
    btoprec2->SetVisible(false);
    btoprec1->SetVisible(true);
  } else {
    // Placed beside this window on the first showing of a run only; afterwards the palette stays
    // where the user left it.
    if (!RecentPlaced) SetRecentFrmPos();
    RecentPlaced = true;
    RecentForm->Show();
    btoprec2->SetVisible(true);
    btoprec1->SetVisible(false);
  }
}

// Each of the three may be null. The description window belongs to the palette if there is one,
// otherwise to this window.
void Tpickerform::AttachWindows(Trecentform* recent, Tinfoform* info, Texpdescform* desc) {
  RecentForm = recent;
  InfoForm = info;
  // Each window belongs to the one that opens it.
  if (recent) recent->SetPopupParent(this);
  if (info) info->SetPopupParent(this);
  if (desc) desc->SetPopupParent(recent ? static_cast<TForm*>(recent) : this);
  if (recent) {
    // The palette uses the same image list, which this form owns.
    recent->SetMenimal(menimal);
    recent->DescForm = desc;
    // Closing the palette window itself swaps this window's buttons back.
    recent->AfterClose = [this] {
      btoprec2->SetVisible(false);
      btoprec1->SetVisible(true);
    };
  }
  if (desc) desc->RecentForm = recent;
  if (info) info->CenterOver = this;
  if (info) info->SetSessionNote(SessionNote());
}

void Tpickerform::btopaboutClick() {
  if (InfoForm) InfoForm->ShowModal();
}

// ---------------------------------------------------------------- copy menus

void Tpickerform::ValueLabelClick(TZoAATLabel* label) {
  if (Tracking) return;
  if (label == lbPxl && !PickPositionKnown) return;  // no position to offer
  TPopupMenu* menu = nullptr;
  TValueMenu kind = TValueMenu::RGB;
  if (label == lbRGB) menu = valmenurgb, kind = TValueMenu::RGB;
  if (label == lbHEX) menu = valmenuhex, kind = TValueMenu::HEX;
  if (label == lbCMY) menu = valmenucmy, kind = TValueMenu::CMYK;
  if (label == lbHSB) menu = valmenuhsb, kind = TValueMenu::HSB;
  if (label == lbPxl) menu = valmenupxl, kind = TValueMenu::Pixel;
  if (!menu) return;
  PutSwatchIcon(*menimal, ColorToRGB(pncolor->Color()));
  MenuHeader(menu)->SetImageIndex(7);
  std::vector<std::string> captions = ValueMenuCaptions(kind, label->Caption());
  std::size_t next = 0;
  for (int i = 2; i < menu->Items()->Count(); ++i) {
    TMenuItem* item = menu->Items()->Items(i);
    if (item->IsLine()) continue;
    if (next < captions.size()) item->SetCaption(captions[next++]);
  }
  TPoint p = GetCursorPos();
  if (PopupHook)
    PopupHook(menu, p.X, p.Y);
  else
    menu->Popup(p.X, p.Y);
}
