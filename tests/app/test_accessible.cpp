// The program's windows to assistive tools, through Qt's own accessibility
// (the objects and events Qt puts on AT-SPI), on the offscreen platform.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qaccessible.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "PickerWindows.h"
#include "platform/qt/AnnounceThrottle.h"
#include "recent/RecentFormParts.h"

namespace {

// ---------------------------------------------------------------- what Qt is told

struct TTold {
  QAccessible::Event type;
  QAccessibleInterface* object;
  QString name;  // the object's name when told
};

std::vector<TTold>& Told() {
  static std::vector<TTold> told;
  return told;
}

void Record(QAccessibleEvent* e) {
  QAccessibleInterface* object = e->accessibleInterface();
  Told().push_back({e->type(), object, object ? object->text(QAccessible::Name) : QString()});
}

// As when a screen reader runs: Qt's accessibility is active, and what it
// would hand the desktop is recorded instead.
class AccessibilityOn : public ::testing::Environment {
 public:
  void SetUp() override {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QAccessible::installUpdateHandler(&Record);
  }
};
const auto* const kOn = ::testing::AddGlobalTestEnvironment(new AccessibilityOn);

QAccessibleInterface* Of(TForm* form) { return QAccessible::queryAccessibleInterface(form->HostWidget()); }

// Depth first, the first object of the role and name under root.
QAccessibleInterface* Find(QAccessibleInterface* root, QAccessible::Role role, const QString& name) {
  if (!root) return nullptr;
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* c = root->child(i);
    if (!c) continue;
    if (c->role() == role && c->text(QAccessible::Name) == name) return c;
    if (QAccessibleInterface* deeper = Find(c, role, name)) return deeper;
  }
  return nullptr;
}

std::vector<QAccessibleInterface*> All(QAccessibleInterface* root, QAccessible::Role role) {
  std::vector<QAccessibleInterface*> found;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* at) {
    for (int i = 0; at && i < at->childCount(); ++i) {
      QAccessibleInterface* c = at->child(i);
      if (!c) continue;
      if (c->role() == role) found.push_back(c);
      walk(c);
    }
  };
  walk(root);
  return found;
}

void Press(QAccessibleInterface* object, const QString& action = QAccessibleActionInterface::pressAction()) {
  ASSERT_TRUE(object && object->actionInterface());
  ASSERT_TRUE(object->actionInterface()->actionNames().contains(action));
  object->actionInterface()->doAction(action);
}

void SendKey(TForm* form, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : form->HostWidget();
  QKeyEvent press(QEvent::KeyPress, key, mods, text), release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(to, &press);
  QApplication::sendEvent(to, &release);
}

// Acts inside an event loop of the program's own (a menu's, a modal
// dialog's): open() starts it, act() runs once, the first time ready()
// holds in there, then the events run until done() holds (at most 3 s).
// Whether act() ran and done() held.
bool ActInside(const std::function<void()>& open, const std::function<bool()>& ready, const std::function<void()>& act,
               const std::function<bool()>& done) {
  bool acted = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (acted || !ready()) return;
    acted = true;
    act();
  });
  look.start(10);
  open();
  return PumpUntil([&] { return acted && done(); }, 3000);
}

// The popup menu open in a window, nullptr for none.
QAccessibleInterface* OpenMenu(QAccessibleInterface* window) {
  std::vector<QAccessibleInterface*> menus = All(window, QAccessible::PopupMenu);
  return menus.empty() ? nullptr : menus[0];
}

bool Copied(const char* text) { return QApplication::clipboard()->text() == text; }

class Accessible : public PickerWindows {
 protected:
  void SetUp() override {
    PickerWindows::SetUp();
    fake.Screen.SetPixelColor(640, 480, 0x797979);
    fake.Screen.SetPixelColor(300, 600, RGB(255, 128, 0));
    fake.Cursor = {640, 480};
    Application->SetMainForm(picker);  // the program's title on its window
    picker->pickertTimer(picker->pickert);
    Told().clear();
  }
  void TearDown() override {
    Application->SetMainForm(nullptr);
    PickerWindows::TearDown();
  }
};

// ---------------------------------------------------------------- the picker

TEST_F(Accessible, ThePickerReadsAsItsCaptionsValuesSwatchAndButtons) {
  QAccessibleInterface* window = Of(picker);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), "Mavisto 1.5");
  // clang-format off
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"RGB", "121,121,121"}, {"HEX", "#797979"}, {"CMYK", "0,0,0,53"}, {"HSB", "300,0,47"}, {"Pixel", "640 x 480"}};
  // clang-format on
  for (const auto& [caption, value] : rows) {
    EXPECT_TRUE(Find(window, QAccessible::StaticText, caption)) << caption;
    QAccessibleInterface* v = Find(window, QAccessible::StaticText, value);
    ASSERT_TRUE(v) << value;
    EXPECT_EQ(v->textInterface()->text(0, -1), value);
    EXPECT_TRUE(v->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
  }
  EXPECT_FALSE(Find(window, QAccessible::StaticText, ":"));  // the colons are left out
  EXPECT_EQ(Find(window, QAccessible::StaticText, "121,121,121")->text(QAccessible::Description), "Copy RGB Value");

  QAccessibleInterface* swatch = Find(window, QAccessible::Graphic, "#797979");
  ASSERT_TRUE(swatch);
  EXPECT_EQ(swatch->text(QAccessible::Description), "live");
  EXPECT_TRUE(Find(window, QAccessible::StaticText, "press any key"));  // the hint's line, tags out

  for (const char* hint : {"Show Magnifier", "Show Recent Picks", "Info", "Always on Top", "Minimize to Tray",
                           "Minimize to Taskbar", "Close Mavisto"}) {
    QAccessibleInterface* b = Find(window, QAccessible::Button, hint);
    ASSERT_TRUE(b) << hint;
    EXPECT_FALSE(b->state().invisible) << hint;
    EXPECT_EQ(b->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()}) << hint;
  }
  // The swapped twins are there, hidden.
  EXPECT_TRUE(Find(window, QAccessible::Button, "Hide Magnifier")->state().invisible);

  // The zoom labels: one of seven, the current one checked; below the
  // compact window they are not on screen.
  std::vector<QAccessibleInterface*> zooms = All(window, QAccessible::RadioButton);
  ASSERT_EQ(zooms.size(), 7u);
  for (QAccessibleInterface* z : zooms) {
    EXPECT_EQ(z->state().checked, z->text(QAccessible::Name) == "25x") << z->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(z->state().offscreen);
  }
  picker->SetZoom(40);
  EXPECT_TRUE(Find(window, QAccessible::RadioButton, "40x")->state().checked);
  EXPECT_FALSE(Find(window, QAccessible::RadioButton, "25x")->state().checked);
}

TEST_F(Accessible, RectanglesAreTheControlsOnTheScreen) {
  QAccessibleInterface* window = Of(picker);
  const QPoint origin = picker->HostWidget()->mapToGlobal(QPoint(0, 0));
  struct Case {
    QAccessible::Role role;
    const char* name;
    QRect want;  // window pixels
  } cases[] = {{QAccessible::StaticText, "121,121,121", {58, 36, 60, 13}},
               {QAccessible::Graphic, "#797979", {145 + 3, 31 + 3, 49, 47}},
               {QAccessible::Button, "Close Mavisto", {192, 8, 21, 13}}};
  for (const Case& c : cases) {
    QAccessibleInterface* o = Find(window, c.role, c.name);
    ASSERT_TRUE(o) << c.name;
    EXPECT_EQ(o->rect(), c.want.translated(origin)) << c.name;
    EXPECT_EQ(window->childAt(o->rect().center().x(), o->rect().center().y()), o) << c.name;
    EXPECT_EQ(o->parent(), window) << c.name;
    EXPECT_EQ(window->indexOfChild(o) >= 0, true) << c.name;
  }
}

// The names announced (NameChanged) for an object among what was told,
// from index `from` on.
std::vector<QString> Announced(QAccessibleInterface* object, std::size_t from = 0) {
  std::vector<QString> names;
  for (std::size_t i = from; i < Told().size(); ++i)
    if (Told()[i].object == object && Told()[i].type == QAccessible::NameChanged) names.push_back(Told()[i].name);
  return names;
}

TEST_F(Accessible, TheReadingIsAnnouncedWhereThePointerRestsAndOnlyTheSwatchSpeaksWhileItMoves) {
  QAccessibleInterface* window = Of(picker);
  struct Reading {
    QAccessibleInterface* object;
    TControl* control;
  };
  const std::vector<Reading> reading = {{Find(window, QAccessible::Graphic, "#797979"), picker->pncolor},
                                        {Find(window, QAccessible::StaticText, "121,121,121"), picker->lbRGB},
                                        {Find(window, QAccessible::StaticText, "#797979"), picker->lbHEX},
                                        {Find(window, QAccessible::StaticText, "0,0,0,53"), picker->lbCMY},
                                        {Find(window, QAccessible::StaticText, "300,0,47"), picker->lbHSB},
                                        {Find(window, QAccessible::StaticText, "640 x 480"), picker->lbPxl}};
  for (const Reading& r : reading) ASSERT_TRUE(r.object) << r.control->Name();
  QAccessibleInterface* swatch = reading[0].object;
  PumpFor(kSettle + 50);  // the first tick's reading is told
  Told().clear();

  // One move: nothing at once; once the pointer rests, each of the reading
  // once, with what it shows.
  fake.Cursor = {300, 600};
  picker->pickertTimer(picker->pickert);
  EXPECT_TRUE(Told().empty());
  EXPECT_TRUE(PumpUntil([&] { return !Announced(reading.back().object).empty(); }, 1000));
  PumpFor(50);
  for (const Reading& r : reading)
    EXPECT_EQ(Announced(r.object), std::vector<QString>{r.object->text(QAccessible::Name)}) << r.control->Name();
  EXPECT_EQ(Announced(swatch), std::vector<QString>{"#FF8000"});

  // The pointer keeps moving, a tick every 20 ms, the colour changing at
  // every third: the swatch alone speaks, about once a second.
  Told().clear();
  QElapsedTimer clock, gap;
  clock.start();
  gap.start();
  qint64 widestGap = 0;
  for (int step = 0; clock.elapsed() < kRepeat + 300; ++step) {
    fake.Cursor = {300 + step, 600};
    fake.Screen.SetPixelColor(300 + step, 600, RGB((step / 3) % 256, 0, 0));
    picker->pickertTimer(picker->pickert);
    widestGap = std::max(widestGap, gap.restart());
    PumpFor(20);
  }
  const std::size_t stopped = Told().size();
  if (widestGap < kSettle) {  // a machine that stalled for longer saw the pointer rest
    for (std::size_t i = 1; i < reading.size(); ++i)
      EXPECT_TRUE(Announced(reading[i].object).empty()) << reading[i].control->Name();
    EXPECT_GE(Announced(swatch).size(), 1u);
  }
  EXPECT_LE(Announced(swatch).size(), std::size_t(clock.elapsed() / kRepeat + 1));

  // It rests: the final reading, every part of it once.
  PumpFor(kSettle + 200);
  for (const Reading& r : reading) {
    const std::vector<QString> last = Announced(r.object, stopped);
    ASSERT_FALSE(last.empty()) << r.control->Name();
    EXPECT_EQ(last.size(), 1u) << r.control->Name();
    EXPECT_EQ(last.back(), QString::fromStdString(r.control->AccessibleName())) << r.control->Name();
  }
}

TEST_F(Accessible, AControlNobodyAskedForAnnouncesItsFirstChange) {
  // The palette's count has had no object yet: the pick makes it.
  SendKey(picker, Qt::Key_A, "a");
  EXPECT_TRUE(PumpUntil(
      [&] {
        return std::any_of(Told().begin(), Told().end(),
                           [](const TTold& t) { return t.type == QAccessible::NameChanged && t.name == "1 color"; });
      },
      1000));
}

TEST_F(Accessible, ThePadlockShowsInTheSwatchsDescription) {
  QAccessibleInterface* swatch = All(Of(picker), QAccessible::Graphic).at(0);
  SendKey(picker, Qt::Key_A, "a");
  EXPECT_FALSE(picker->Tracking);
  EXPECT_EQ(swatch->text(QAccessible::Description), "frozen");
  SendKey(picker, Qt::Key_A, "a");
  EXPECT_EQ(swatch->text(QAccessible::Description), "live");
}

TEST_F(Accessible, PressingAButtonDoesWhatAClickDoesOnceTheCallIsAnswered) {
  QAccessibleInterface* show = Find(Of(picker), QAccessible::Button, "Show Recent Picks");
  Press(show);
  EXPECT_FALSE(recent->Visible());  // not inside the assistive tool's call
  EXPECT_TRUE(PumpUntil([&] { return recent->Visible(); }, 1000));
  EXPECT_TRUE(picker->btoprec2->Visible());
  // A hidden or disabled control cannot be clicked, nor pressed.
  Press(show);
  PumpFor(50);
  EXPECT_TRUE(recent->Visible());
}

// ---------------------------------------------------------------- menus

TEST_F(Accessible, ACopyMenuOpensByItsLabelAndAPressedItemCopiesItsText) {
  QAccessibleInterface* window = Of(picker);
  QAccessibleInterface* rgb = Find(window, QAccessible::StaticText, "121,121,121");
  // Live: the label's click does nothing, nor does its action.
  Press(rgb, QAccessibleActionInterface::showMenuAction());
  PumpFor(50);
  EXPECT_TRUE(All(window, QAccessible::PopupMenu).empty());

  SendKey(picker, Qt::Key_A, "a");  // frozen
  QApplication::clipboard()->setText("(nothing)");
  std::vector<QString> items;
  EXPECT_TRUE(ActInside([&] { Press(rgb, QAccessibleActionInterface::showMenuAction()); },
                        [&] { return OpenMenu(window) != nullptr; },
                        [&] {
                          QAccessibleInterface* menu = OpenMenu(window);
                          for (int i = 0; i < menu->childCount(); ++i)
                            items.push_back(menu->child(i)->text(QAccessible::Name));
                          Press(Find(menu, QAccessible::MenuItem, "rgb(121,121,121)"));
                        },
                        [&] { return Copied("rgb(121,121,121)"); }));
  const std::vector<QString> want = {"RGB VALUES",       "", "121,121,121", "(121,121,121)", "rgb(121,121,121)",
                                     "RGB(121,121,121)", "", "121",         "121",           "121"};
  EXPECT_EQ(items, want);
  EXPECT_TRUE(All(window, QAccessible::PopupMenu).empty());  // the press closed it
}

// ---------------------------------------------------------------- the palette

TEST_F(Accessible, ThePaletteIsAListOf36ClipsNamedByTheirColours) {
  SendKey(picker, Qt::Key_A, "a");  // picks #797979
  picker->ToggleRecentPicks();
  QAccessibleInterface* window = Of(recent);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->text(QAccessible::Name), "Recent Picks");
  std::vector<QAccessibleInterface*> lists = All(window, QAccessible::List);
  ASSERT_EQ(lists.size(), 1u);
  QAccessibleInterface* list = lists[0];
  ASSERT_EQ(list->childCount(), 36);
  EXPECT_EQ(list->child(0)->role(), QAccessible::ListItem);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), "#797979");
  EXPECT_EQ(list->child(0)->text(QAccessible::Description), "Color 1");
  EXPECT_EQ(list->child(1)->text(QAccessible::Name), "empty");
  EXPECT_TRUE(list->child(1)->state().disabled);
  EXPECT_EQ(list->child(35)->text(QAccessible::Description), "Color 36");
  EXPECT_TRUE(Find(window, QAccessible::StaticText, "1 color"));
  EXPECT_TRUE(Find(window, QAccessible::Button, "Clear Recent Picks"));
  EXPECT_TRUE(Find(window, QAccessible::Button, "Save as ..."));

  // A filled clip's action opens its popup, as a click does; an empty one's
  // nothing. An item of a submenu never opened, pressed, copies its text.
  Press(list->child(1), QAccessibleActionInterface::showMenuAction());
  PumpFor(50);
  EXPECT_TRUE(All(window, QAccessible::PopupMenu).empty());
  QApplication::clipboard()->setText("(nothing)");
  std::vector<QString> submenus;
  EXPECT_TRUE(ActInside([&] { Press(list->child(0), QAccessibleActionInterface::showMenuAction()); },
                        [&] { return OpenMenu(window) != nullptr; },
                        [&] {
                          for (QAccessibleInterface* item : All(OpenMenu(window), QAccessible::MenuItem))
                            if (item->childCount() > 0) submenus.push_back(item->text(QAccessible::Name));
                          QAccessibleInterface* rgbValues = Find(OpenMenu(window), QAccessible::MenuItem, "RGB Values");
                          ASSERT_TRUE(rgbValues);
                          Press(Find(rgbValues, QAccessible::MenuItem, "rgb(121,121,121)"));
                        },
                        [&] { return Copied("rgb(121,121,121)"); }));
  EXPECT_EQ(submenus, (std::vector<QString>{"RGB Values", "HEX Values", "CMYK Values", "HSB Values"}));
  EXPECT_TRUE(All(window, QAccessible::PopupMenu).empty());
}

// ---------------------------------------------------------------- the dialogs

TEST_F(Accessible, InfoReadsItsTextsAndLinkAndEscapeClosesIt) {
  EXPECT_TRUE(ActInside(
      [&] { picker->btopaboutClick(); },  // modal: returns when the dialog closes
      [&] { return info->Visible(); },
      [&] {
        QAccessibleInterface* window = Of(info);
        EXPECT_EQ(window->role(), QAccessible::Dialog);
        EXPECT_TRUE(Find(window, QAccessible::StaticText, "Free Desktop Color Picker"));
        QAccessibleInterface* link = All(window, QAccessible::Link).at(0);
        EXPECT_EQ(link->text(QAccessible::Name), "www.mavisto.example");
        EXPECT_EQ(link->text(QAccessible::Value), "https://www.mavisto.example/");
        EXPECT_EQ(link->text(QAccessible::Description), "Visit Our Website");
        EXPECT_EQ(link->actionInterface()->localizedActionDescription(QAccessibleActionInterface::pressAction()),
                  "https://www.mavisto.example/");
        EXPECT_TRUE(Find(window, QAccessible::Button, "Hide"));
        SendKey(info, Qt::Key_Escape);
      },
      [&] { return !info->Visible(); }));
}

// ---------------------------------------------------------------- keyboard

TEST_F(Accessible, EveryKeyStillPicksAndReleasesInThePicker) {
  // Tab, Return and Space are keys like any other there: the picker has no
  // tab stops.
  for (int key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape, Qt::Key_A}) {
    SendKey(picker, key);
    EXPECT_FALSE(picker->Tracking) << key;
    SendKey(picker, key);
    EXPECT_TRUE(picker->Tracking) << key;
  }
  EXPECT_EQ(recent->RecentCount(), 5);
}

class DescriptionDialog : public Accessible {
 protected:
  void SetUp() override {
    Accessible::SetUp();
    desc->csdesc->SetText("Autumn");
    desc->Show();
    desc->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return desc->Active() && desc->csdesc->Focused(); }, 1000));
    before.Assign(desc->Raster());
  }
  void Tab(Qt::KeyboardModifiers mods = Qt::NoModifier) {
    SendKey(desc, mods ? Qt::Key_Backtab : Qt::Key_Tab, {}, mods);
    QApplication::processEvents();
  }
  // The ring's top row runs 2 pixels above the control, its corners left out.
  bool RingAround(const TControl* c) {
    TBitmap& r = desc->Raster();
    const TPoint at = c->ClientToForm({0, 0});
    return r.PixelColor(at.X + 3, at.Y - 2) == ColorToRGB(kSkinAccent) &&
           r.PixelColor(at.X - 2, at.Y + 3) == ColorToRGB(kSkinAccent) &&
           r.PixelColor(at.X - 2, at.Y - 2) != ColorToRGB(kSkinAccent);
  }
  TBitmap before;
};

TEST_F(DescriptionDialog, TabMovesBetweenTheMemoAndTheButtonsWithARingOnTheButton) {
  ASSERT_EQ(desc->FocusedControl(), desc->csdesc);
  const std::vector<TControl*> order = {desc->btOk, desc->btCancel, desc->btsisclose, desc->csdesc};
  for (TControl* want : order) {
    Tab();
    EXPECT_EQ(desc->FocusedControl(), want) << want->Name();
    if (want == desc->csdesc) {
      EXPECT_TRUE(desc->csdesc->Focused());
      EXPECT_EQ(QApplication::focusWidget(), desc->csdesc->ChildWidget());
    } else {
      EXPECT_TRUE(RingAround(want)) << want->Name();
      EXPECT_FALSE(desc->csdesc->Focused());
    }
  }
  // Back in the memo the dialog looks as it did before.
  const TBitmap& now = desc->Raster();
  EXPECT_TRUE(std::equal(now.Bits(), now.Bits() + now.Stride() * now.Height(), before.Bits()));
  Tab(Qt::ShiftModifier);
  EXPECT_EQ(desc->FocusedControl(), desc->btsisclose);
  // The focused button is the window's focus child to assistive tools.
  QAccessibleInterface* window = Of(desc);
  QAccessibleInterface* focus = window->focusChild();
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->role(), QAccessible::Button);
  EXPECT_EQ(focus->text(QAccessible::Name), "Cancel");  // its hint, as the Cancel button's
  EXPECT_EQ(focus->rect().topLeft(), desc->HostWidget()->mapToGlobal(QPoint(192, 8)));
  EXPECT_TRUE(focus->state().focused);
  EXPECT_FALSE(Told().empty());
  EXPECT_EQ(Told().back().type, QAccessible::Focus);
  EXPECT_EQ(Told().back().object, window->focusChild());
}

TEST_F(DescriptionDialog, AnAssistiveToolMovesTheFocusOntoAButton) {
  QAccessibleInterface* window = Of(desc);
  QAccessibleInterface* save = Find(window, QAccessible::Button, "Save");
  ASSERT_TRUE(save);
  EXPECT_EQ(save->actionInterface()->actionNames(),
            (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()}));
  Told().clear();
  Press(save, QAccessibleActionInterface::setFocusAction());
  EXPECT_EQ(desc->FocusedControl(), desc->csdesc);  // not inside the tool's call
  // The memo's editor hands the desktop's focus back a moment later.
  ASSERT_TRUE(PumpUntil([&] { return desc->FocusedControl() == desc->btOk && !desc->csdesc->Focused(); }, 1000));
  EXPECT_TRUE(RingAround(desc->btOk));
  EXPECT_EQ(window->focusChild(), save);
  EXPECT_TRUE(save->state().focused);
  EXPECT_TRUE(std::any_of(Told().begin(), Told().end(),
                          [&](const TTold& t) { return t.type == QAccessible::Focus && t.object == save; }));
  // A control that is no tab stop offers no focus.
  QAccessibleInterface* label = Find(window, QAccessible::StaticText, "Add description for the color scheme :");
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->actionInterface());
}

TEST_F(DescriptionDialog, ReturnPressesTheFocusedButton) {
  Tab();
  Tab();  // Cancel: empties the memo and closes
  ASSERT_EQ(desc->FocusedControl(), desc->btCancel);
  SendKey(desc, Qt::Key_Return, "\r");
  EXPECT_FALSE(desc->Visible());
  EXPECT_EQ(desc->csdesc->Text(), "");

  EXPECT_EQ(desc->FocusedControl(), nullptr);  // the next showing starts without it
}

TEST_F(DescriptionDialog, EscapeIsTheCloseButtonAndKeepsTheText) {
  SendKey(desc, Qt::Key_Escape);  // from inside the memo
  EXPECT_FALSE(desc->Visible());
  EXPECT_EQ(desc->csdesc->Text(), "Autumn");
  EXPECT_EQ(desc->csdesc->Tag, 0);  // nothing is written
}

TEST_F(DescriptionDialog, TheMemoIsEditableTextThatKeepsItsLimitForEveryEditor) {
  QAccessibleInterface* memo = All(Of(desc), QAccessible::EditableText).at(0);
  EXPECT_EQ(memo->text(QAccessible::Name), "Add description for the color scheme :");
  ASSERT_TRUE(memo->editableTextInterface() && memo->textInterface());
  EXPECT_EQ(memo->textInterface()->text(0, memo->textInterface()->characterCount()), "Autumn");
  // An assistive tool's insert beyond the 500 characters is cut to them.
  memo->editableTextInterface()->insertText(6, QString(600, u'x'));
  EXPECT_EQ(desc->csdesc->Text().size(), 500u);
  EXPECT_EQ(desc->csdesc->Text().substr(0, 7), "Autumnx");
  memo->editableTextInterface()->replaceText(0, 500, QString(499, u'y') + "\nz");
  EXPECT_EQ(desc->csdesc->Text(), std::string(499, 'y'));  // the break would be two more
}

TEST_F(Accessible, TabFocusesInfosButtonsAndReturnPressesThem) {
  EXPECT_TRUE(ActInside([&] { picker->btopaboutClick(); }, [&] { return info->Active(); },
                        [&] {
                          SendKey(info, Qt::Key_Tab);
                          EXPECT_EQ(info->FocusedControl(), info->btsisclose);
                          SendKey(info, Qt::Key_Tab);
                          EXPECT_EQ(info->FocusedControl(), info->lblnk);
                          SendKey(info, Qt::Key_Tab);
                          SendKey(info, Qt::Key_Return);
                        },
                        [&] { return !info->Visible(); }));
  EXPECT_EQ(info->FocusedControl(), nullptr);  // the next showing starts afresh
}

// ---------------------------------------------------------------- the rule

// On a fake clock: changes as listed, and TakeDue asked every 10 ms, as
// the bridge's timer would; what comes due and when.
TEST(AnnounceThrottle, SettledOnceItRestsRepeatingAboutOnceASecondMeanwhile) {
  using TDue = TAnnounceThrottle::TDue;
  int reading = 0, alone = 0, slow = 0;
  struct Changes {
    const void* key;
    std::int64_t from, to, every;  // ms
  };
  struct Seen {
    std::int64_t at;
    TDue due;
    bool operator==(const Seen& o) const { return at == o.at && due == o.due; }
  };
  // clang-format off
  const std::vector<Changes> changes = {
      {&reading, 0, 2500, 20},    // the pointer moves for 2.5 s, then rests
      {&alone, 300, 300, 1},      // one change (a hint's next line)
      {&slow, 3000, 4800, 150},   // changes 150 ms apart never rest kSettle
  };
  const std::vector<Seen> want = {
      {500,  {&alone, aSettled}},     // kSettle after its one change
      {1000, {&reading, aRepeat}},    // kRepeat after its first change
      {2000, {&reading, aRepeat}},
      {2700, {&reading, aSettled}},   // kSettle after its last change, 2500
      {4000, {&slow, aRepeat}},
      {5000, {&slow, aSettled}},     // its repeat time too: settled wins
  };
  // clang-format on
  TAnnounceThrottle t;
  std::vector<Seen> seen;
  for (std::int64_t now = 0; now <= 6000; ++now) {
    for (const Changes& c : changes)
      if (now >= c.from && now <= c.to && (now - c.from) % c.every == 0) t.Changed(c.key, now);
    if (now % 10 == 0)
      for (const TDue& d : t.TakeDue(now)) seen.push_back({now, d});
  }
  EXPECT_EQ(seen, want);
  EXPECT_EQ(t.NextDue(), std::nullopt);

  // A repeat does not end the wait: the pointer that rests just before it
  // is still told kSettle after its last change; two keys in the order they
  // began to wait; a forgotten key is not due.
  t.Changed(&reading, 10000);
  t.Changed(&reading, 10990);
  EXPECT_EQ(t.NextDue(), 11000);
  EXPECT_EQ(t.TakeDue(11000), (std::vector<TDue>{{&reading, aRepeat}}));
  EXPECT_EQ(t.NextDue(), 11190);
  t.Changed(&slow, 11100);
  t.Changed(&alone, 11150);
  EXPECT_EQ(t.TakeDue(11350), (std::vector<TDue>{{&reading, aSettled}, {&slow, aSettled}, {&alone, aSettled}}));
  t.Changed(&alone, 12000);
  t.Forget(&alone);
  EXPECT_EQ(t.NextDue(), std::nullopt);
  EXPECT_TRUE(t.TakeDue(13000).empty());
}

}  // namespace
