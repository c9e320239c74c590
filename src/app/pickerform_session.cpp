// The picker window in its session: what it can read there, what it says
// about it, and the pick through the desktop where the screen is out of
// reach (the table in pickerform_u.h).
#include "platform/classlib/Dialogs.h"
#include "platform/os/RegIniFile.h"
#include "platform/os/ScreenCastReader.h"
#include "platform/os/Session.h"
#include "platform/os/SteadyClock.h"
#include "recent/infoform_u.h"
#include "app/pickerform_u.h"
#include "recent/recentform_u.h"

#include <cstdio>

namespace {

const std::vector<std::string> kPickLines = {"<Title1><Center>press any key", "<Title1><Center>to pick a color"};
const std::vector<std::string> kCannotReadLines = {"<Title1><Center>the screen", "<Title1><Center>cannot be read",
                                                   "<Title1><Center>here"};
const std::vector<std::string> kXwaylandLines = {"<Title1><Center>under Wayland", "<Title1><Center>right only over",
                                                 "<Title1><Center>X windows"};
const std::vector<std::string> kRefusedLines = {"<Title1><Center>screen sharing", "<Title1><Center>was refused"};
const std::vector<std::string> kEndedLines = {"<Title1><Center>screen sharing", "<Title1><Center>has stopped"};

// Beside the window positions, in the same settings file.
constexpr const char* kSettingsPath = "Software\\Korvane\\Freeware\\Mavisto 1.5";
constexpr const char* kCastSection = "Screen Cast";
constexpr const char* kRestoreTokenKey = "RestoreToken";

TScreenCastReader* Cast() { return dynamic_cast<TScreenCastReader*>(&ScreenReader()); }

// Why the screen cast does not read, when it was tried and gave up.
const std::vector<std::string>* CastWord() {
  TScreenCastReader* cast = Cast();
  if (!cast) return nullptr;
  switch (cast->State()) {
    case TScreenCastReader::TState::Refused: return &kRefusedLines;
    case TScreenCastReader::TState::Failed: return &kEndedLines;
    default: return nullptr;
  }
}

bool Offers(const TDesktopColorPick* pick) {
  if (!pick) return false;
  TDesktopColorPick::TOffer o = pick->Offer();
  return o == TDesktopColorPick::TOffer::Offered || o == TDesktopColorPick::TOffer::Asking;
}

}  // namespace

void Tpickerform::UseSession(bool waylandSession, std::unique_ptr<TDesktopColorPick> desktopPick) {
  waylandSession_ = waylandSession;
  desktopPick_ = std::move(desktopPick);
  ScreenReader().OnReachChanged = [this] { ReachChanged(); };
  if (TScreenCastReader* cast = Cast()) {
    // The desktop asks once; the token it gives brings the same answer at every later start.
    cast->RestoreToken = TRegIniFile(kSettingsPath).ReadString(kCastSection, kRestoreTokenKey, "");
    cast->OnRestoreToken = [](const std::string& token) {
      TRegIniFile store(kSettingsPath);
      store.WriteString(kCastSection, kRestoreTokenKey, token);
      store.UpdateFile();
    };
    cast->ParentWindow = [this] { return PortalParentWindow(this); };
  }
  // Only a Wayland session asks the desktop: on X11 no bus is touched.
  if (desktopPick_ && waylandSession_) desktopPick_->Probe([this] { ShowSession(); });
  ShowSession();
}

std::vector<std::string> Tpickerform::SessionNote() const {
  if (!waylandSession_) return {};
  bool desktop = desktopPick_ && desktopPick_->Offer() == TDesktopColorPick::TOffer::Offered;
  TScreenReach reach = ScreenReader().Reach();
  if (reach == TScreenReach::Everything)
    return {"Wayland: the values read the desktop's", "screen cast, over every window."};
  const std::vector<std::string>* word = CastWord();
  if (word) {
    std::string first =
        word == &kRefusedLines ? "Wayland: screen sharing was refused." : "Wayland: screen sharing stopped.";
    if (reach == TScreenReach::Nothing)
      return {first, desktop ? "A key press picks through the desktop." : "The screen cannot be read here."};
    return {first, desktop ? "Values: X windows; a key picks on the desktop." : "The values read X windows only."};
  }
  if (reach == TScreenReach::Nothing)
    return {"Wayland: the screen cannot be read here.",
            desktop ? "A key press picks through the desktop." : "Start it with an X display to pick."};
  return {"Wayland: the values read X windows only.",
          desktop ? "A key press picks through the desktop." : "Over others they show what X holds."};
}

std::vector<std::string> Tpickerform::SessionHintNotice() const {
  if (!waylandSession_) return {};
  std::vector<std::string> lines;
  if (const std::vector<std::string>* word = CastWord()) lines = *word;
  if (ScreenReader().Reach() == TScreenReach::XWindowsOnly)
    lines.insert(lines.end(), kXwaylandLines.begin(), kXwaylandLines.end());
  return lines;
}

void Tpickerform::ReachChanged() {
  ShowSession();
  ResumeSampling();
  if (Tracking && ScreenReader().Reach() == TScreenReach::Nothing) ShowNoReading();
}

void Tpickerform::UpdateLive() {
  // Values are live while this window is active and not frozen; minimised
  // or in the tray it is not active.
  ScreenReader().SetLive(Active() && Tracking && !Application->Minimized());
}

void Tpickerform::ShowSession() {
  if (InfoForm) InfoForm->SetSessionNote(SessionNote());
  TScreenReach reach = ScreenReader().Reach();
  if (reach == TScreenReach::Nothing) {
    if (Tracking) ShowNoReading();
    ResumeSampling();
    bool known = desktopPick_ && desktopPick_->Offer() != TDesktopColorPick::TOffer::Asking &&
                 desktopPick_->Offer() != TDesktopColorPick::TOffer::Unknown;
    if (!desktopPick_ || known) {
      std::vector<std::string> lines = Offers(desktopPick_.get()) ? kPickLines : kCannotReadLines;
      if (const std::vector<std::string>* word = CastWord()) lines.insert(lines.begin(), word->begin(), word->end());
      if (lbpickhint->Text().Lines() != lines) {
        lbpickhint->Text().SetLines(lines);
        lbpickhint->Restart();
      }
    }
    return;
  }
  std::vector<std::string> notice = SessionHintNotice();
  if (notice == noticeShown_) return;
  if (notice.empty()) {
    // The screen cast reads now: the hint says what it says everywhere.
    noticeShown_.clear();
    if (sessionNotice_) sessionNotice_->SetEnabled(false);
    if (lbpickhint->Text().Lines() != kPickLines) {
      lbpickhint->Text().SetLines(kPickLines);
      lbpickhint->Restart();
    }
    return;
  }
  // Said once: the notice leads the hint line through one pass, then the
  // hint goes on as everywhere else.
  noticeShown_ = notice;
  std::vector<std::string> lines = notice;
  lines.insert(lines.end(), kPickLines.begin(), kPickLines.end());
  lbpickhint->Text().SetLines(lines);
  lbpickhint->Restart();
  if (!sessionNotice_) {
    sessionNotice_ = new TTimer(this);
    sessionNotice_->SetOnTimer([this](TObject*) {
      sessionNotice_->SetEnabled(false);
      lbpickhint->Text().SetLines(kPickLines);
    });
  }
  // Just before the notice's last line gives way, so the hint's own first
  // line follows it.
  sessionNotice_->SetInterval(int(lbpickhint->Text().LineDelay() * notice.size()) - 200);
  sessionNotice_->SetEnabled(true);
}

void Tpickerform::ResumeSampling() {
  // Where nothing can be read a tick would have nothing to show.
  pickert->SetEnabled(ScreenReader().Reach() != TScreenReach::Nothing);
}

void Tpickerform::ShowNoValue() {
  for (TZoAATLabel* l : ValueLabels()) l->SetCaption(kNoValue);
  pncolor->SetColor(clWhite);
}

void Tpickerform::ShowNoReading() {
  ShowNoValue();
  // The magnifier's black would read as a black screen: a plain ground
  // with a word instead.
  TBitmap blank(MagWin->Width(), MagWin->Height());
  TCanvas& c = blank.Canvas();
  c.Brush.Color = 0xEFEFEF;
  c.FillRect({0, 0, blank.Width(), blank.Height()});
  c.Font.Name = "Arial";
  c.Font.Height = -10;
  c.Font.Color = 0x979797;
  c.Brush.Style = bsClear;
  const std::string text = "the screen cannot be read here";
  TSize extent = c.TextExtent(text);
  c.TextOut((blank.Width() - extent.cx) / 2, 19 + (101 - extent.cy) / 2, text);
  MagWin->Canvas().Draw(0, 0, blank);
  MagWin->Invalidate();
  magnifierShown_ = {};
}

void Tpickerform::TraceShown(const TPointerSample& s) {
  if (!TScreenCastReader::Tracing()) return;
  TScreenCastReader* cast = Cast();
  if (!cast || !cast->Streaming()) return;
  static TPointerSample last;
  static bool any = false;
  if (any && last.Position == s.Position && last.Colour == s.Colour) return;
  last = s;
  any = true;
  // On screen now rather than when the event loop next waits: the moment is exact.
  UpdateNow();
  std::fprintf(stderr, "mavisto-trace shown pointer=%lld shown=%lld at=%d,%d colour=#%02X%02X%02X\n",
               (long long)cast->TracePointerNs(), (long long)SteadyNs(), s.Position.X, s.Position.Y,
               unsigned(GetRValue(s.Colour)), unsigned(GetGValue(s.Colour)), unsigned(GetBValue(s.Colour)));
}

void Tpickerform::SessionTick(TObject* sender) {
  if (ScreenReader().Reach() == TScreenReach::Nothing) return;  // no reading may show
  pickertTimer(sender);
}

bool Tpickerform::PickThroughSession() {
  if (desktopPick_ && desktopPick_->Busy()) return true;  // one question at a time
  switch (ChoosePickRoute(ScreenReader().Reach(), waylandSession_, Offers(desktopPick_.get()))) {
    case TPickRoute::Screen: return false;
    case TPickRoute::None:
      lbpickhint->SetActive(false);  // starts over with what it says
      lbpickhint->SetActive(true);
      return true;
    case TPickRoute::Desktop: break;
  }
  pickert->SetEnabled(false);  // the desktop's picker has the screen now
  desktopPick_->Pick(this, [this](const TDesktopColorPick::TAnswer& a) { DesktopPickAnswered(a); });
  return true;
}

void Tpickerform::DesktopPickAnswered(const TDesktopColorPick::TAnswer& answer) {
  if (!Tracking) return;  // a pick froze meanwhile: it stands
  switch (answer.Outcome) {
    case TDesktopColorPick::TOutcome::Picked: Freeze(answer.Colour, TPickSource::Desktop); break;
    case TDesktopColorPick::TOutcome::Cancelled: ResumeSampling(); break;
    case TDesktopColorPick::TOutcome::Unavailable: {
      // Found out only now: the key press picks as the session allows.
      ShowSession();
      ResumeSampling();
      unsigned short key = 0;
      FormKeyDown(this, key, {});
      break;
    }
    case TDesktopColorPick::TOutcome::Failed:
      ResumeSampling();
      MessageDlg(answer.Message, mtWarning, mbOK, Application ? Application->Title : std::string());
      break;
  }
}

void Tpickerform::AfterRelease() {
  PickedByDesktop = false;
  PickPositionKnown = true;
  if (ScreenReader().Reach() == TScreenReach::Nothing) {
    ShowNoReading();
    ResumeSampling();
  }
}
