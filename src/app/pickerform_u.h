// pickerform_u: the picker window, the program's main window.
//
// While Live, the sampler's 20 ms tick reads the pixel under the pointer and
// shows it in the swatch and the value labels (and, with the magnifier
// shown, an enlarged copy of the area around the pointer); any key freezes
// the colour (Frozen) and hands it to the palette; the next key releases.
//
//   state   Tracking  sampler   padlock  hint shown    value labels
//   Live    true      enabled   hidden   lbpickhint   no tooltips, no menus
//   Frozen  false     disabled  shown    lbpickhint2  tooltips, copy menus, hover highlight
//
// The tick acts only while this window is the active window, and the
// sampler stands by (no ticks at all) while it is not. The tick never runs
// the event loop: a key press or an answer of the desktop comes between
// two ticks, and a tick whose magnifier step ended Live leaves its reading
// undone. With the magnifier shown, its area comes with the tick's one
// reading of the pointer and the pixel (one round trip to the X server
// while the pointer goes where it is expected). Values are live while the
// window is active and Live; the screen
// reader hears of it (SetLive), so the screen cast streams only then.
//
// To assistive tools (Accessible.h) the window reads as its captions and
// the values now shown (labels named "RGB", "121,121,121", ...; each value
// label's menu opens by its ShowMenu action, as a click opens it), the
// swatch (a graphic named by its colour, "#797979", described "live" or
// "frozen"), the fade hint's current line, the image buttons named by
// their hints and pressed as a click presses them, and the zoom labels as
// radio buttons, the current zoom checked. The colons are left out. While
// the pointer moves the swatch alone announces the reading, about once a
// second; where the pointer rests the swatch and every value changed are
// announced (AnnounceThrottle.h in platform/qt).
//
// Sizes: compact 222 x 124 (values only), full 222 x 255 (with magnifier).
// Nothing of the window's state is stored but its position.
//
// Sessions (pickerform_session.cpp): on plain X11 all of the above holds
// as it stands. Under Wayland the desktop's screen cast, once it streams,
// reads everything and all of the above holds there too (the pointer on no
// streamed monitor shows "n/a" and a key press then picks nothing). Until
// it streams, or where it is refused, stops or is not offered (the hint
// line and the Info note say which), the reader sees X windows only (a
// notice says so) or nothing (no reading shows: "n/a" captions, no
// ticks); where the desktop offers its colour pick, a key press in Live
// asks the desktop instead of reading the screen, and its answer freezes
// like a key press pick, with the position unknown:
//
//   key press in Live   route     effect
//                       Screen    the pick above
//                       Desktop   sampler stops; the desktop's picker runs;
//                                 picked: frozen pick, "n/a" position, no
//                                 position menu; cancelled: as before;
//                                 failed: a message box, as before
//                       None      nothing is picked; the hint starts over
//
// The screen cast's restore token is kept in the settings file (section
// "Screen Cast", key "RestoreToken", beside the window positions), so the
// desktop asks only once.
#pragma once

#include <algorithm>
#include <array>
#include <vector>
#include <functional>

#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/ExtPictures.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/ImgList.h"
#include "platform/classlib/Menus.h"
#include "platform/classlib/PngButton.h"
#include "platform/os/abfColorPicker.h"
#include "toolkit/ZoAATCtrls.h"
#include "desktop/ZoCCompRunOnce.h"
#include "desktop/ZoCCompWdwState.h"
#include "toolkit/ZoForms.h"
#include "desktop/ZoIconList.h"
#include "toolkit/ZoMyMenu.h"
#include "toolkit/ZoPanel.h"
#include "desktop/ZoTray.h"
#include "platform/os/DesktopColorPick.h"

class Trecentform;

// Where a frozen pick's colour came from.
enum class TPickSource { Screen, Desktop };
class Tinfoform;
class Texpdescform;

// The looks of the clickable labels (SetLabelStyle), with the design's
// numbers: font and shadow colour.
enum TLabelLook {
  llDim = 0,        // #999999 on #C0C0C0: a zoom label that is not the zoom
  llNormal = 1,     // #535353 on #C0C0C0: a value label at rest
  llHighlight = 2,  // #0861BA on #2273C3: the zoom, a label under the pointer
};

class Tpickerform : public TForm {
 public:
  explicit Tpickerform(TComponent* owner);

  // Window state (not stored between runs).
  bool Tracking = true;
  int ZoomDivisor = 26;
  bool MagnifierHidden = true;
  bool OnTop = false;
  bool RecentPlaced = false;

  // The other windows, set once they exist (they are created after this one).
  Trecentform* RecentForm = nullptr;
  Tinfoform* InfoForm = nullptr;

  // Controls, as the window's design names them.
  TZoFormShape* FrmShpLo;
  TZoFormShape* FrmShpHi;
  TImage* ficoc;
  TImage* ficog;
  TPNGButton* btsisontop1;
  TPNGButton* btsisontop2;
  TPNGButton* btsistray;
  TPNGButton* btsismin;
  TPNGButton* btsisclose;
  TZoAATLabel* lbrgbcap;
  TZoAATLabel* lbhexcap;
  TZoAATLabel* lbcmycap;
  TZoAATLabel* lbhsbcap;
  TZoAATLabel* lbpixelcap;
  TZoAATLabel* lbRGB;
  TZoAATLabel* lbHEX;
  TZoAATLabel* lbCMY;
  TZoAATLabel* lbHSB;
  TZoAATLabel* lbPxl;
  TZoPanel* pnborbascl;
  TZoPanel* pncolor;
  TImage* pgembok;
  TZoAATFadeText* lbpickhint;
  TZoAATFadeText* lbpickhint2;
  TPNGButton* btopmag1;
  TPNGButton* btopmag2;
  TPNGButton* btoprec1;
  TPNGButton* btoprec2;
  TPNGButton* btopabout;
  TZoPanel* ZoPanel1;
  TZoPanel* pnmag;
  TImage* MagWin;
  TShape* pickblock;
  std::array<TZoAATLabel*, 7> btZoom{};  // bt10 .. bt40
  TZoTrayIcon* trayutil;
  TZoIconList* trayiml;
  TabfColorPicker* pickert;
  TTimer* timeforak;  // disabled: the icons follow activation events instead
  TImageList* menimal;
  TPopupMenu* valmenurgb;
  TPopupMenu* valmenuhex;
  TPopupMenu* valmenucmy;
  TPopupMenu* valmenuhsb;
  TPopupMenu* valmenupxl;
  TZoMyMenu* mymensty;
  TZoCCompRegWdwState* deformreg;
  TZoRunOnce* OnlyOnce;

  // Where picks go when no palette window is attached (tests).
  std::function<void(ColorRef)> OnPick;

  // Handlers and operations.
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void FormActivate(TObject* sender);
  void FormDeactivate(TObject* sender);
  void FormKeyDown(TObject* sender, unsigned short& key, TShiftState shift);
  void pickertTimer(TObject* sender);
  // The swatch and the four notation labels of a colour.
  void ShowColour(ColorRef colour);
  // Puts the sampler on standby exactly while this window is not active.
  void FollowActivation();
  // The colour title icon (ficoc) on each of the two windows while it is the
  // active window, the grey one (ficog) while it is not.
  void UpdateTitleIcons();
  // The design's handler of the timer timeforak, which polled activation
  // every 200 ms; it now runs at every change of the active window
  // (Screen->OnActiveFormChange) and the timer stays off.
  void timeforakTimer(TObject*) { UpdateTitleIcons(); }
  // A number outside the looks leaves the label as it is.
  void SetLabelStyle(TZoAATLabel* label, TLabelLook look);
  void ResetValueLabels();
  void SetValueHints(bool show);
  // The padlock on the swatch, shown exactly while a pick is frozen; the
  // swatch's description says so ("frozen", "live").
  void ShowPadlock(bool frozen);
  void ToggleOnTop();
  void KeepOnTop();
  void ToggleMagnifier();
  void SetZoom(int z);
  // The tick's reading with the magnifier's area around it, drawn when new.
  TPointerSample MagnifierStep();
  void SetRecentFrmPos();
  // After a change of monitors moved windows (Screen->OnFormsBroughtOntoMonitors):
  // a placed palette that moved, or that the moved picker now covers, goes
  // beside the picker again by SetRecentFrmPos.
  void KeepRecentBeside(const std::vector<TForm*>& moved);
  void ToggleRecentPicks();
  void MinimizeToTray();
  void btopaboutClick();
  // Links the windows created after this one (palette, Info, description).
  void AttachWindows(Trecentform* recent, Tinfoform* info, Texpdescform* desc);
  void OnlyOnceOtherInstance(TObject* sender, std::uint32_t paramCount, const std::vector<std::string>& paramStr);
  // Opens the copy menu of a value label (nothing while Live).
  void ValueLabelClick(TZoAATLabel* label);
  // Where a value menu pops up; tests replace it to inspect the menu.
  std::function<void(TPopupMenu* menu, int x, int y)> PopupHook;

  // Sessions. UseSession takes the session's word and the desktop's colour
  // pick (nullptr: none offered); FormCreate calls it with the real ones.
  void UseSession(bool waylandSession, std::unique_ptr<TDesktopColorPick> desktopPick);
  bool InWaylandSession() const { return waylandSession_; }
  TDesktopColorPick* DesktopPick() const { return desktopPick_.get(); }
  bool PickedByDesktop = false;   // the frozen pick came from the desktop
  bool PickPositionKnown = true;  // the frozen pick has a screen position
  // A key press in Live that the session handles; true when it did.
  bool PickThroughSession();
  void DesktopPickAnswered(const TDesktopColorPick::TAnswer& answer);
  // The one way into Frozen: a key press's read (the reading the tick
  // showed stays) or the desktop's colour (shown, no position).
  void Freeze(ColorRef colour, TPickSource source);
  void AfterRelease();
  // The swatch and the value labels for one reading; no position: "n/a".
  void ShowReading(ColorRef colour, const TPoint* position);
  // "n/a" everywhere and a plain swatch: no value to show.
  void ShowNoValue();
  // Captions and magnifier of a window that cannot read the screen.
  void ShowNoReading();
  // The reader's reach changed (the screen cast started or stopped).
  void ReachChanged();
  // Tells the reader whether values are live now.
  void UpdateLive();
  static constexpr const char* kNoValue = "n/a";  // fits the value labels, reads as no value
  // The sampler's tick as the session allows it.
  void SessionTick(TObject* sender);
  // With the screen cast's trace on: the reading on screen now, and when
  // its pointer position came (ScreenCastReader.h).
  void TraceShown(const TPointerSample& s);
  // The notice lines of this session for the Info dialog (none on X11).
  std::vector<std::string> SessionNote() const;
  // Under Xwayland the hint line starts with this notice, once.
  std::vector<std::string> SessionHintNotice() const;

  // The five value labels in their order.
  std::array<TZoAATLabel*, 5> ValueLabels() const { return {lbRGB, lbHEX, lbCMY, lbHSB, lbPxl}; }

 private:
  // What the magnifier shows now: an unchanged capture is not drawn again.
  struct TShownCapture {
    std::vector<std::uint8_t> bytes;
    int width = -1, height = -1, divisor = 0;
    bool SameAs(const TBitmap& b, int d) const {
      return d == divisor && b.Width() == width && b.Height() == height &&
             b.Stride() * b.Height() == int(bytes.size()) && std::equal(bytes.begin(), bytes.end(), b.Bits());
    }
    void Remember(const TBitmap& b, int d) {
      bytes.assign(b.Bits(), b.Bits() + std::size_t(b.Stride()) * b.Height());
      width = b.Width();
      height = b.Height();
      divisor = d;
    }
  };
  bool waylandSession_ = false;
  std::unique_ptr<TDesktopColorPick> desktopPick_;
  std::vector<std::string> noticeShown_;  // the session's notice the hint line gave last
  TTimer* sessionNotice_ = nullptr;       // ends the start-up notice of the hint line
  void ShowSession();
  void ResumeSampling();
  TBitmap magnifierCapture_;
  TShownCapture magnifierShown_;
  void CreateChrome();
  void CreateValues();
  void CreateMagnifier();
  void CreateMenus();
  void CreateServices();
  TPNGButton* MakeButton(const char* name, const char* picture, int left, int top, int width, int height,
                         const char* hint);
  TZoAATLabel* MakeLabel(TWinControl* parent, const char* name, int left, int top, int width, int height,
                         const std::string& caption, TColor colour, int shadowAlpha, int blur);
  TPopupMenu* MakeValueMenu(const char* name, const char* header, const std::vector<const char*>& entries);
  TMenuItem* MenuHeader(TPopupMenu* menu) const;
};
