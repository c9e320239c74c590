// The tray icon component against a recording tray, and the desktop's own
// tray where there is none (offscreen), a real one (under X with a tray) or
// a status-notifier tray on a session bus of the test's own (under X, with
// tests/support/tray_host_service.cpp: see tests/e2e/under_x.py).
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "FakeScreenReader.h"
#include "EventLoop.h"
#include "platform/classlib/Forms.h"
#include "desktop/ZoTray.h"

namespace {

// Records what the component asks of the tray; the test plays the desktop.
struct FakeTray : TTrayIconService {
  bool accept = true;
  bool balloons = true;
  bool added = false;
  int adds = 0, removes = 0, hides = 0;
  int* removesSeen = nullptr;  // outlives the fake, which the component owns
  bool iconIsApp = true;
  ColorRef iconPixel = 0;
  std::string toolTip;
  struct Balloon {
    std::string title, text;
    int kind, ms;
  };
  std::vector<Balloon> shown;

  bool Add() override {
    ++adds;
    added = accept;
    return accept;
  }
  void Remove() override {
    ++removes;
    if (removesSeen) ++*removesSeen;
    added = false;
  }
  bool Added() const override { return added; }
  void SetIcon(const TBitmap* image) override {
    iconIsApp = image == nullptr;
    if (image) iconPixel = image->PixelColor(0, 0);
  }
  void SetToolTip(const std::string& text) override { toolTip = text; }
  bool SupportsBalloons() const override { return balloons; }
  bool ShowBalloon(const std::string& title, const std::string& text, int kind, int ms) override {
    if (!added) return false;
    shown.push_back({title, text, kind, ms});
    return true;
  }
  void HideBalloon() override { ++hides; }
};

class MainForm : public TForm {
 public:
  explicit MainForm(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetName("pickerform");
    SetBounds(205, 148, 222, 124);
  }
};

// A form that is the application's main form, with a tray icon built the
// way the form data builds it (set while loading, then Loaded).
class TrayIcon : public testing::Test {
 protected:
  void SetUp() override {
    form_ = new MainForm(Application);
    Application->SetMainForm(form_);
    auto fake = std::make_unique<FakeTray>();
    tray_ = fake.get();
    trayutil = new TZoTrayIcon(form_, std::move(fake));
    trayutil->SetName("trayutil");
  }
  void TearDown() override {
    // The tests' handlers count into locals that are gone by now.
    if (trayutil) {
      for (TNotifyEvent* e :
           {&trayutil->OnBalloonHintHide, &trayutil->OnBalloonHintClose, &trayutil->OnBalloonHintClick,
            &trayutil->OnMinimizeApp, &trayutil->OnRestoreApp, &trayutil->OnLButtonDown, &trayutil->OnLButtonUp,
            &trayutil->OnLButtonDblClick, &trayutil->OnRButtonDown, &trayutil->OnRButtonUp,
            &trayutil->OnRButtonDblClick, &trayutil->OnEndSession})
        *e = nullptr;
      trayutil->OnQueryEndSession = nullptr;
    }
    Application->Restore();
    delete form_;
    Application->SetMainForm(nullptr);
  }
  // Ends the form's loading (the tray's Loaded) and shows the form.
  void Load(bool enabled = true) {
    trayutil->SetEnabled(enabled);
    form_->AfterConstruction();
    form_->Show();
  }
  QWidget* Window() const { return form_->HostWidget(); }

  MainForm* form_ = nullptr;
  FakeTray* tray_ = nullptr;
  TZoTrayIcon* trayutil = nullptr;
};

TEST_F(TrayIcon, GoesIntoTheTrayWhenLoadedEnabledOnly) {
  Load(false);
  EXPECT_EQ(tray_->adds, 0);
  trayutil->SetEnabled(true);
  EXPECT_TRUE(tray_->added);
  trayutil->SetEnabled(false);
  EXPECT_FALSE(tray_->added);
}

TEST_F(TrayIcon, RefusedAddTurnsEnabledOffAndMinimiseOnlyMinimises) {
  tray_->accept = false;
  Load(false);
  trayutil->SetEnabled(true);
  EXPECT_FALSE(trayutil->Enabled());
  int minimized = 0;
  trayutil->OnMinimizeApp = [&](TObject*) { ++minimized; };
  trayutil->HideToTray();
  EXPECT_TRUE(Application->Minimized());
  EXPECT_EQ(minimized, 1);
  // The window stays on the taskbar: the user can still bring it back.
  EXPECT_TRUE(Window()->isVisible());
}

TEST_F(TrayIcon, HideToTrayTakesTheWindowOffTheTaskbarAndRestoreBringsItBack) {
  Load(true);
  int minimized = 0, restored = 0;
  trayutil->OnMinimizeApp = [&](TObject* s) {
    EXPECT_EQ(s, trayutil);
    ++minimized;
  };
  trayutil->OnRestoreApp = [&](TObject*) { ++restored; };
  trayutil->HideToTray();
  EXPECT_TRUE(Application->Minimized());
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_EQ(minimized, 1);  // once, though the application's own notice comes too

  trayutil->RestoreFromTray();
  EXPECT_FALSE(Application->Minimized());
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_FALSE(Window()->isMinimized());
  EXPECT_EQ(restored, 1);

  // Minimising the application by other means also goes to the tray.
  Application->Minimize();
  EXPECT_EQ(minimized, 2);
  EXPECT_FALSE(Window()->isVisible());
}

TEST_F(TrayIcon, GesturesFollowTheButtonSequence) {
  Load(true);
  std::string seen;
  trayutil->OnLButtonDown = [&](TObject*) { seen += "Ld "; };
  trayutil->OnLButtonUp = [&](TObject*) { seen += "Lu "; };
  trayutil->OnLButtonDblClick = [&](TObject*) { seen += "L2 "; };
  trayutil->OnRButtonDown = [&](TObject*) { seen += "Rd "; };
  trayutil->OnRButtonUp = [&](TObject*) { seen += "Ru "; };
  trayutil->OnRButtonDblClick = [&](TObject*) { seen += "R2 "; };
  tray_->OnClick(tcLeftClick);
  tray_->OnClick(tcLeftDoubleClick);
  tray_->OnClick(tcRightClick);
  tray_->OnClick(tcMiddleClick);
  EXPECT_EQ(seen, "Ld Lu L2 Lu Rd Ru ");
}

TEST_F(TrayIcon, LeftClickRestoresWhenRestoreOnIsLeftClick) {
  trayutil->RestoreOn = ticLeftClick;
  Load(true);
  int restored = 0;
  trayutil->OnRestoreApp = [&](TObject*) { ++restored; };
  trayutil->HideToTray();
  tray_->OnClick(tcLeftClick);
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(Window()->isVisible());
  tray_->OnClick(tcLeftDoubleClick);  // the second click of a double click
  EXPECT_EQ(restored, 1);
}

struct FakeMenu : TComponent {
  using TComponent::TComponent;
  std::function<void(int, int)> onPopup;
  int popups = 0;
  void Popup(int x, int y) {
    ++popups;
    if (onPopup) onPopup(x, y);
  }
};

TEST_F(TrayIcon, PopupMenuOnRightReleaseAtThePointerAndNoRestoreMeanwhile) {
  auto* menu = new FakeMenu(form_);
  trayutil->SetPopupMenu(menu);
  trayutil->RestoreOn = ticRightClick;
  Load(true);
  TFakeScreenReader pointer;
  pointer.Cursor = {640, 1000};
  SetScreenReader(&pointer);
  int restored = 0;
  trayutil->OnRestoreApp = [&](TObject*) { ++restored; };
  TPoint at;
  menu->onPopup = [&](int x, int y) {
    at = {x, y};
    trayutil->RestoreFromTray();  // a restore while the menu is open is ignored
  };
  tray_->OnClick(tcRightClick);
  SetScreenReader(nullptr);
  EXPECT_EQ(menu->popups, 1);
  EXPECT_EQ(at, (TPoint{640, 1000}));
  EXPECT_EQ(restored, 1);  // the right press restored, the menu's try did not

  delete menu;
  EXPECT_EQ(trayutil->PopupMenu(), nullptr);
  tray_->OnClick(tcRightClick);  // no menu any more: nothing breaks
}

TEST_F(TrayIcon, HintIsCutToTheTooltipLimit) {
  Load(true);
  std::string hint(200, 'h');
  trayutil->SetHint(hint);
  EXPECT_EQ(trayutil->Hint(), hint);
  EXPECT_EQ(tray_->toolTip, std::string(127, 'h'));
  trayutil->SetHint("");
  EXPECT_EQ(tray_->toolTip, "");
}

TEST(TrayIconLimits, WithoutBalloonsTheTooltipHolds63AndNoBalloonShows) {
  auto form = std::make_unique<MainForm>(nullptr);
  auto fake = std::make_unique<FakeTray>();
  FakeTray* tray = fake.get();
  tray->balloons = false;
  auto* trayutil = new TZoTrayIcon(form.get(), std::move(fake));
  form->AfterConstruction();
  trayutil->SetHint(std::string(200, 'h'));
  EXPECT_EQ(tray->toolTip, std::string(63, 'h'));
  trayutil->ShowBalloonHint("Mavisto", "text", 1, 10);
  EXPECT_TRUE(tray->shown.empty());
}

TEST_F(TrayIcon, IconIndexShowsThatImageOrTheApplicationIcon) {
  auto* list = new TZoIconList(form_);
  const ColorRef colours[3] = {clRed, clGreen, clBlue};
  for (ColorRef c : colours) {
    TBitmap b(16, 16);
    b.Canvas().Brush.Color = c;
    b.Canvas().FillRect(Bounds(0, 0, 16, 16));
    list->Add(b);
  }
  trayutil->SetIcons(list);
  Load(true);
  EXPECT_EQ(tray_->iconPixel, clRed);
  EXPECT_FALSE(tray_->iconIsApp);
  trayutil->SetIconIndex(2);
  EXPECT_EQ(tray_->iconPixel, clBlue);
  for (int beyond : {3, 5, -1}) {
    trayutil->SetIconIndex(beyond);
    EXPECT_TRUE(tray_->iconIsApp) << beyond;
  }

  // Animation: 0, 1, 2, 0, ...
  trayutil->SetIconIndex(0);
  std::vector<int> steps;
  for (int i = 0; i < 4; ++i) {
    trayutil->AnimateStep();
    steps.push_back(trayutil->IconIndex());
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 0, 1}));
  trayutil->SetInterval(10);
  trayutil->SetAnimate(true);
  EXPECT_TRUE(trayutil->GetAnimate());
  EXPECT_TRUE(PumpUntil([&] { return trayutil->IconIndex() != 1; }));
  trayutil->SetAnimate(false);

  // A change of the list shows the current image again; a freed list leaves the application icon.
  trayutil->SetIconIndex(1);
  list->Delete(0);
  EXPECT_EQ(tray_->iconPixel, clBlue);
  delete list;
  EXPECT_EQ(trayutil->Icons(), nullptr);
  EXPECT_TRUE(tray_->iconIsApp);
}

TEST_F(TrayIcon, BalloonCarriesItsTextsKindAndTimeOut) {
  Load(true);
  std::string events;
  trayutil->OnBalloonHintClick = [&](TObject*) { events += "click "; };
  trayutil->OnBalloonHintClose = [&](TObject*) { events += "close "; };
  trayutil->OnBalloonHintHide = [&](TObject*) { events += "hide "; };
  trayutil->ShowBalloonHint("Mavisto", "Your Mavisto is here.\rClick the icon to open the Picker.", 1, 10);
  ASSERT_EQ(tray_->shown.size(), 1u);
  EXPECT_EQ(tray_->shown[0].title, "Mavisto");
  EXPECT_EQ(tray_->shown[0].text, "Your Mavisto is here.\rClick the icon to open the Picker.");
  EXPECT_EQ(tray_->shown[0].kind, 1);
  EXPECT_EQ(tray_->shown[0].ms, 10000);
  tray_->OnBalloonClick();
  EXPECT_EQ(events, "click ");

  trayutil->ShowBalloonHint(std::string(100, 't'), std::string(300, 'x'), 7, 1);
  EXPECT_EQ(tray_->shown.back().title, std::string(63, 't'));
  EXPECT_EQ(tray_->shown.back().text, std::string(255, 'x'));
  EXPECT_EQ(tray_->shown.back().kind, 0);
  trayutil->ShowBalloonHint("second", "replaces the first", 2, 1);
  EXPECT_EQ(events, "click hide ");
  EXPECT_TRUE(PumpUntil([&] { return events == "click hide close "; }, 3000)) << events;
}

TEST_F(TrayIcon, ABalloonNobodyWaitsToSeeEndStillEndsAtItsTimeOut) {
  Load(true);
  int hidden = 0, clicked = 0;
  trayutil->OnBalloonHintHide = [&](TObject*) { ++hidden; };
  trayutil->OnBalloonHintClick = [&](TObject*) { ++clicked; };
  trayutil->ShowBalloonHint("Mavisto", "text", 1, 1);
  trayutil->HideBalloonHint();
  EXPECT_EQ(hidden, 1) << "taken away before its time-out";

  trayutil->ShowBalloonHint("Mavisto", "text", 1, 1);
  PumpFor(1200);
  trayutil->HideBalloonHint();
  tray_->OnBalloonClick();
  trayutil->ShowBalloonHint("Mavisto", "replaces nothing", 1, 1);
  EXPECT_EQ(hidden, 1) << "it had ended by its time-out";
  EXPECT_EQ(clicked, 0);
  tray_->OnBalloonClick();
  EXPECT_EQ(clicked, 1) << "the new balloon is up";
}

TEST_F(TrayIcon, BalloonWithoutTheIconInTheTrayHasNoEffect) {
  Load(false);
  int events = 0;
  trayutil->OnBalloonHintClose = [&](TObject*) { ++events; };
  trayutil->OnBalloonHintHide = [&](TObject*) { ++events; };
  trayutil->ShowBalloonHint("Mavisto", "text", 1, 1);
  EXPECT_TRUE(tray_->shown.empty());
  PumpFor(1200);
  EXPECT_EQ(events, 0);
}

TEST_F(TrayIcon, EndOfSession) {
  Load(true);
  bool allow = false;
  tray_->OnQueryEndSession(allow);
  EXPECT_TRUE(allow);  // no handler: allowed
  trayutil->OnQueryEndSession = [](TObject*, bool& a) { a = false; };
  tray_->OnQueryEndSession(allow);
  EXPECT_FALSE(allow);
  int ended = 0;
  trayutil->OnEndSession = [&](TObject*) { ++ended; };
  tray_->OnEndSession(false);  // cancelled: the icon stays
  EXPECT_TRUE(tray_->added);
  tray_->OnEndSession(true);
  EXPECT_FALSE(tray_->added);
  EXPECT_EQ(ended, 2);
}

TEST_F(TrayIcon, ReturningTrayGetsAnEnabledIconBack) {
  Load(true);
  tray_->added = false;  // the panel went away with our icon
  tray_->OnTrayReturned();
  EXPECT_TRUE(tray_->added);
  EXPECT_EQ(tray_->adds, 2);
  trayutil->SetEnabled(false);
  tray_->OnTrayReturned();
  EXPECT_FALSE(tray_->added);
  EXPECT_EQ(tray_->adds, 2);
}

// The desktop minimises the window (its taskbar button, a shortcut): the
// same as the application's own Minimize, with the icon left disabled as the
// picker has it.
TEST_F(TrayIcon, MinimisedByTheDesktopRaisesTheEventsOnceAndStaysOnTheTaskbar) {
  Load(false);
  int minimized = 0, restored = 0;
  trayutil->OnMinimizeApp = [&](TObject*) { ++minimized; };
  trayutil->OnRestoreApp = [&](TObject*) { ++restored; };
  QWindow* window = Window()->windowHandle();
  ASSERT_NE(window, nullptr);
  window->setWindowStates(Qt::WindowMinimized);
  ASSERT_TRUE(PumpUntil([] { return Application->Minimized(); }));
  EXPECT_EQ(minimized, 1);
  EXPECT_TRUE(Window()->isVisible());  // on the taskbar, not hidden
  EXPECT_FALSE(trayutil->HiddenInTray());
  window->setWindowStates(Qt::WindowNoState);
  ASSERT_TRUE(PumpUntil([] { return !Application->Minimized(); }));
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(minimized, 1);
}

// A panel that ends or crashes takes its tray along: an application hidden
// there comes back, and only then.
TEST_F(TrayIcon, TrayGoingAwayBringsTheHiddenApplicationBack) {
  struct Case {
    const char* name;
    bool hidden;  // hidden in the tray when it goes
    bool comesBack;
  } cases[] = {{"hidden in the tray", true, true}, {"shown with its icon in the tray", false, false}};
  Load(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tray_->added = true;
    int restored = 0;
    trayutil->OnRestoreApp = [&](TObject*) { ++restored; };
    if (c.hidden) trayutil->HideToTray();
    ASSERT_EQ(trayutil->HiddenInTray(), c.hidden);
    ASSERT_EQ(Window()->isVisible(), !c.hidden);
    tray_->added = false;
    tray_->OnTrayGone();
    EXPECT_FALSE(trayutil->InTray());
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_FALSE(Window()->isMinimized());
    EXPECT_FALSE(Application->Minimized());
    EXPECT_FALSE(trayutil->HiddenInTray());
    EXPECT_EQ(restored, c.comesBack ? 1 : 0);
    trayutil->OnRestoreApp = nullptr;
  }
}

TEST_F(TrayIcon, FreedIconLeavesTheTrayAndTheApplicationAlone) {
  Load(true);
  int removes = 0;
  tray_->removesSeen = &removes;
  delete trayutil;
  trayutil = nullptr;
  EXPECT_EQ(removes, 1);
  EXPECT_FALSE(Application->OnMinimize);
  EXPECT_FALSE(Application->OnRestore);
}

// The desktop's own tray service. The offscreen platform has no tray, which
// is the refusal case; under X with a tray the icon really goes in.
TEST(DesktopTray, WithoutATrayTheIconIsRefused) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a tray";
  auto form = std::make_unique<MainForm>(nullptr);
  auto* trayutil = new TZoTrayIcon(form.get());
  form->AfterConstruction();
  EXPECT_FALSE(trayutil->Enabled());
}

// The desktop's own tray service, with a red 16 x 16 icon and the picker's hint.
std::unique_ptr<TTrayIconService> RedTrayService() {
  auto service = CreateTrayIconService();
  TBitmap red(16, 16);
  red.Canvas().Brush.Color = clRed;
  red.Canvas().FillRect(Bounds(0, 0, 16, 16));
  service->SetIcon(&red);
  service->SetToolTip("Mavisto Color Picker");
  return service;
}

TEST(DesktopTray, IconGoesIntoARealTray) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "no tray on this desktop";
  auto service = RedTrayService();
  EXPECT_TRUE(service->Add());
  EXPECT_TRUE(service->Added());
  EXPECT_TRUE(service->ShowBalloon("Mavisto", "Your Mavisto is here.\rClick the icon to open the Picker.", 1, 2000));
  PumpFor(300);
  service->HideBalloon();
  service->Remove();
  EXPECT_FALSE(service->Added());
}

// ---------------------------------------------------------------- status-notifier tray

// The last line of the tray host's log that starts with kind, split at tabs.
std::optional<QStringList> HostLogLine(const QString& kind) {
  QFile f(qEnvironmentVariable("MAVISTO_TRAY_HOST_LOG"));
  std::optional<QStringList> last;
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return last;
  for (const QByteArray& line : f.readAll().split('\n')) {
    QStringList fields = QString::fromUtf8(line).split('\t');
    if (fields.first() == kind) last = fields;
  }
  return last;
}

// How many lines of the tray host's log start with kind.
int HostLogCount(const QString& kind) {
  QFile f(qEnvironmentVariable("MAVISTO_TRAY_HOST_LOG"));
  int n = 0;
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return n;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (QString::fromUtf8(line).split('\t').first() == kind) ++n;
  return n;
}

// Adds the service's icon to the tray and waits for the host to register
// it: the item's bus name, empty when it was not registered.
QString AddedItem(TTrayIconService& service) {
  const int before = HostLogCount("item");
  if (!service.Add()) return {};
  if (!PumpUntil([&] { return HostLogCount("item") > before; }, 5000)) return {};
  return HostLogLine("item")->at(1);
}

// A property of the status-notifier item, read as a tray host reads it, on a
// connection of the test's own; the item answers from this thread, so the
// event loop runs meanwhile.
QVariant ItemProperty(const QString& item, const char* name) {
  QDBusConnection reader =
      QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), "mavisto-tray-reader");
  QDBusMessage get =
      QDBusMessage::createMethodCall(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get");
  get << QString("org.kde.StatusNotifierItem") << QString(name);
  QDBusPendingCall call = reader.asyncCall(get);
  PumpUntil([&] { return call.isFinished(); }, 5000);
  const QDBusMessage reply = call.reply();
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first().value<QDBusVariant>().variant();
}

// The images of an IconPixmap (a(iiay) of ARGB32 in network byte order), by width.
std::map<int, QImage> Images(const QVariant& pixmaps) {
  std::map<int, QImage> out;
  const QDBusArgument a = pixmaps.value<QDBusArgument>();
  a.beginArray();
  while (!a.atEnd()) {
    int w = 0, h = 0;
    QByteArray bytes;
    a.beginStructure();
    a >> w >> h >> bytes;
    a.endStructure();
    if (w <= 0 || h <= 0 || bytes.size() != w * h * 4) continue;
    QImage img(w, h, QImage::Format_ARGB32);
    for (int i = 0; i < w * h; ++i) {
      const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + 4 * i;
      img.setPixel(i % w, i / w, qRgba(p[1], p[2], p[3], p[0]));
    }
    out[w] = img;
  }
  a.endArray();
  return out;
}

// The first pixel (ARGB) of each image of an IconPixmap.
std::vector<std::uint32_t> FirstPixels(const QVariant& pixmaps) {
  std::vector<std::uint32_t> out;
  for (const auto& [width, image] : Images(pixmaps)) out.push_back(image.pixel(0, 0));
  return out;
}

// The program's tray icon, as the picker window loads it: the picture's
// clear ground comes out white and is keyed out.
std::unique_ptr<TTrayIconService> ProgramIconService() {
  auto service = CreateTrayIconService();
  TBitmap icon;
  EXPECT_TRUE(icon.LoadFromFile(":/icons/tray16.png"));
  icon.Transparent = true;
  icon.TransparentColor = clWhite;
  service->SetIcon(&icon);
  return service;
}

// A host picks among the sizes offered by their pixels: the item offers the
// drawing for each ratio at its own size (a host at ratio 2 takes the one
// of 32 pixels, not the 16 enlarged). Where the drawing is opaque the image
// has its colour, where it is clear the image is clear.
TEST(DesktopStatusNotifier, TheItemOffersTheIconsDrawingForEachRatio) {
  if (qEnvironmentVariableIsEmpty("MAVISTO_TRAY_HOST_LOG")) GTEST_SKIP() << "no status-notifier tray of the test's own";
  auto service = ProgramIconService();
  const QString item = AddedItem(*service);
  ASSERT_FALSE(item.isEmpty()) << "the item was not registered";
  const std::map<int, QImage> offered = Images(ItemProperty(item, "IconPixmap"));
  for (const auto& [size, drawing] : std::map<int, QString>{{16, ":/icons/tray16.png"},
                                                            {24, ":/icons/tray16@1.5x.png"},
                                                            {32, ":/icons/tray16@2x.png"},
                                                            {48, ":/icons/tray16@3x.png"}}) {
    ASSERT_TRUE(offered.count(size)) << "no image of " << size << " pixels";
    const QImage& image = offered.at(size);
    const QImage want = QImage(drawing).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), want.size());
    int opaque = 0;
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x) {
        const QRgb w = want.pixel(x, y), got = image.pixel(x, y);
        if (qAlpha(w) == 255) {
          ++opaque;
          ASSERT_EQ(got, w) << size << " px at " << x << ", " << y;
        } else if (qAlpha(w) == 0) {
          ASSERT_EQ(qAlpha(got), 0) << size << " px at " << x << ", " << y;
        }
      }
    EXPECT_GT(opaque, size * size / 5) << size;
  }
  service->Remove();
}

// A panel's status-notifier tray takes the icon and never shows balloons:
// the item keeps the program's icon and its status, and the balloon goes to
// the desktop's notification service, which reports the click on it.
TEST(DesktopStatusNotifier, TheItemKeepsItsIconAndTheBalloonIsANotification) {
  if (qEnvironmentVariableIsEmpty("MAVISTO_TRAY_HOST_LOG")) GTEST_SKIP() << "no status-notifier tray of the test's own";
  auto service = RedTrayService();
  int clicks = 0;
  service->OnBalloonClick = [&] { ++clicks; };
  const QString item = AddedItem(*service);
  ASSERT_FALSE(item.isEmpty()) << "the item was not registered";

  auto expectOwnIcon = [&](const char* when) {
    EXPECT_EQ(ItemProperty(item, "Status").toString().toStdString(), "Active") << when;
    EXPECT_EQ(ItemProperty(item, "AttentionIconName").toString().toStdString(), "") << when;
    const std::vector<std::uint32_t> pixels = FirstPixels(ItemProperty(item, "IconPixmap"));
    ASSERT_FALSE(pixels.empty()) << when;
    for (std::uint32_t p : pixels) EXPECT_EQ(p, 0xFFFF0000u) << when;
  };
  expectOwnIcon("from the start");

  ASSERT_TRUE(service->ShowBalloon("Mavisto", "Your Mavisto is here.\rClick the icon to open the Picker.", 1, 10000));
  ASSERT_TRUE(PumpUntil([] { return HostLogLine("notify").has_value(); }, 5000)) << "no notification";
  const QStringList notify = *HostLogLine("notify");
  ASSERT_EQ(notify.size(), 8) << notify.join('|').toStdString();
  EXPECT_EQ(notify[3].toStdString(), "Mavisto");
  EXPECT_EQ(notify[4].toStdString(), "Your Mavisto is here.\\nClick the icon to open the Picker.");
  EXPECT_EQ(notify[6].toStdString(), "16x16 #FF0000FF") << "the notification does not carry the program's icon";
  EXPECT_EQ(notify[7].toStdString(), "10000");
  expectOwnIcon("with the balloon shown");
  EXPECT_TRUE(PumpUntil([&] { return clicks > 0; }, 3000)) << "the click on the notification was not reported";
  PumpFor(100);
  EXPECT_EQ(clicks, 1) << "one click reported more than once";

  service->HideBalloon();
  ASSERT_TRUE(PumpUntil([] { return HostLogLine("close").has_value(); }, 3000)) << "the notification stayed";
  EXPECT_EQ(HostLogLine("close")->at(1).toStdString(), notify[1].toStdString());
  service->Remove();
}

}  // namespace
