// A settings file full of garbage, read by a real form's window state:
// random and binary bytes, a file cut short, values of the wrong type or
// beyond 32 bits, a FIFO or a folder where the file should be. The form never
// crashes, a type error is shown in the exception box and the program runs
// on, the window always lands where a screen can show it, and the next save
// leaves a file that reads back.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>

#include "EventLoop.h"
#include "ModalAnswerer.h"
#include "platform/os/RegIniFile.h"
#include "desktop/ZoCCompWdwState.h"
#include "NotAFile.h"

namespace {

constexpr const char* kMainKey = "Software\\Korvane\\Freeware\\Mavisto 1.5\\Main Window";
constexpr const char* kRecentKey = "Software\\Korvane\\Freeware\\Mavisto 1.5\\Recent Picks Window";
constexpr int kDesignedLeft = 205, kDesignedTop = 148;

// The picker's arrangement: designed at 205, 148, restored at creation,
// recorded when destroyed.
class PickerLikeForm : public TForm {
 public:
  PickerLikeForm() : TForm(nullptr) {
    BeginLoading();
    SetName("pickerform");
    SetBounds(kDesignedLeft, kDesignedTop, 222, 124);
    deformreg = new TZoCCompRegWdwState(this);
    deformreg->SetName("deformreg");
    deformreg->Options = woIgnoreSize;
    deformreg->SetSubKey(kMainKey);
    OnCreate = [this](TObject*) { deformreg->ApplyStoredPlacement(); };
    OnDestroy = [this](TObject*) { deformreg->RecordPlacement(); };
  }
  TZoCCompRegWdwState* deformreg;
};

// Notes and accepts every exception box.
class BoxWatch {
 public:
  std::vector<std::string> shown;

 private:
  ModalAnswerer<QMessageBox> answer_{[this](QMessageBox* box) {
    shown.push_back(box->windowTitle().toStdString() + "|" + box->text().toStdString());
    box->accept();
  }};
};

// Some part of the top 20 rows (the title area) lies on a screen.
bool TitleOnAScreen(const TForm& f) {
  const QRect title(f.Left(), f.Top(), f.Width(), 20);
  for (QScreen* s : QGuiApplication::screens())
    if (s->geometry().intersects(title)) return true;
  return false;
}

QByteArray RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  QByteArray b;
  for (std::size_t i = 0; i < n; ++i) b.append(char(gen() & 0xFF));
  return b;
}

// The two windows' groups as the store writes them.
const QByteArray kGroup = "[Mavisto%201.5]\n";
QByteArray MainValue(const char* name, const char* value) {
  return QByteArray("Main%20Window\\") + name + "=" + value + "\n";
}

struct GarbageCase {
  const char* name;
  QByteArray content;
  std::optional<std::string> box;  // the exception box's text, if one is due
  std::optional<QPoint> place;     // where the window must be; unset: anywhere on a screen
};

class GarbageSettings : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    QDir().mkpath(config_.path() + "/Korvane");
  }
  QString StoreFile() const { return config_.path() + "/Korvane/Freeware.ini"; }
  void WriteStore(const QByteArray& bytes) {
    QFile f(StoreFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  static TRect WorkArea() {
    const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
    return Bounds(r.x(), r.y(), r.width(), r.height());
  }
  QTemporaryDir config_;
};

TEST_F(GarbageSettings, TheWindowComesUpOnAScreenAndTheNextSaveReadsBack) {
  const TRect wa = WorkArea();
  const std::string leftType = "Mavisto 1.5|Invalid data type for 'Left'";
  const GarbageCase cases[] = {
      {"random bytes", RandomBytes(4096, 8), std::nullopt, QPoint(kDesignedLeft, kDesignedTop)},
      {"binary blob", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(1000, '\0') + QByteArray(100, '\xFF'),
       std::nullopt, QPoint(kDesignedLeft, kDesignedTop)},
      {"empty file", QByteArray(), std::nullopt, QPoint(kDesignedLeft, kDesignedTop)},
      // An unclosed quote may swallow the rest of the file: the place is
      // then simply not stored.
      {"garbage before the values", "\"open quote\n" + kGroup + MainValue("Left", "300") + MainValue("Top", "260"),
       std::nullopt, std::nullopt},
      {"garbage lines around the values",
       "=x\nLeft\n[[[\n" + kGroup + MainValue("Left", "300") + "no equals sign here\n" + MainValue("Top", "260") +
           "\x01\x02\x03\n",
       std::nullopt, QPoint(300, 260)},
      {"cut short in a name", kGroup + MainValue("Left", "300") + "Main%20Window\\To", std::nullopt,
       QPoint(300, kDesignedTop)},
      {"cut short in the group", QByteArray("[Mavisto%201."), std::nullopt, QPoint(kDesignedLeft, kDesignedTop)},
      {"text for a number", kGroup + MainValue("Left", "abc") + MainValue("Top", "260"), leftType,
       QPoint(kDesignedLeft, kDesignedTop)},
      {"more than 32 bits", kGroup + MainValue("Left", "99999999999") + MainValue("Top", "260"), leftType,
       QPoint(kDesignedLeft, kDesignedTop)},
      {"binary in a value", kGroup + MainValue("Left", "3\xFF\x01") + MainValue("Top", "260"), leftType,
       QPoint(kDesignedLeft, kDesignedTop)},
      {"state of the wrong type", kGroup + MainValue("Left", "300") + MainValue("State", "maximised"),
       "Mavisto 1.5|Invalid data type for 'State'", QPoint(kDesignedLeft, kDesignedTop)},
      // 3000000000 read as a signed 32-bit value is far left of every screen.
      {"huge left", kGroup + MainValue("Left", "3000000000") + MainValue("Top", "260"), std::nullopt,
       QPoint(wa.Left, 260)},
      {"lowest top", kGroup + MainValue("Left", "300") + MainValue("Top", "-2147483648"), std::nullopt,
       QPoint(300, wa.Top)},
      {"unknown state", kGroup + MainValue("Left", "300") + MainValue("Top", "260") + MainValue("State", "77"),
       std::nullopt, QPoint(300, 260)},
  };
  for (const GarbageCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteStore(c.content);
    BoxWatch boxes;
    TRect shownAt;
    {
      auto form = std::make_unique<PickerLikeForm>();
      form->AfterConstruction();
      form->Show();
      if (c.box)
        PumpUntil([&] { return !boxes.shown.empty(); }, 3000);
      else
        PumpFor(150);  // time for a posted box to show up
      EXPECT_EQ(boxes.shown, c.box ? std::vector<std::string>{*c.box} : std::vector<std::string>{});
      EXPECT_TRUE(form->HostWidget()->isVisible());
      EXPECT_EQ(form->WindowState(), wsNormal);
      EXPECT_TRUE(TitleOnAScreen(*form)) << form->Left() << ", " << form->Top();
      if (c.place) {
        EXPECT_EQ(QPoint(form->Left(), form->Top()), *c.place);
      }
      form->SetBounds(310, 270, 222, 124);
      shownAt = form->BoundsRect();
    }
    // Recorded over the garbage: the next start reads the place without error.
    TRegIniFile store(kMainKey);
    EXPECT_NO_THROW({
      EXPECT_EQ(store.ReadInteger("", "Left", 0), shownAt.Left);
      EXPECT_EQ(store.ReadInteger("", "Top", 0), shownAt.Top);
      EXPECT_EQ(store.ReadInteger("", "State", -1), 0);
    });
  }
}

TEST_F(GarbageSettings, ABadValueOfOneWindowLeavesTheOtherWindowsPlace) {
  WriteStore(kGroup + MainValue("Left", "abc") +
             "Recent%20Picks%20Window\\Left=500\nRecent%20Picks%20Window\\Top=300\n");
  BoxWatch boxes;
  {
    auto form = std::make_unique<PickerLikeForm>();
    form->AfterConstruction();
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.shown.empty(); }, 3000));
  }
  TRegIniFile recent(kRecentKey);
  EXPECT_EQ(recent.ReadInteger("", "Left", 0), 500);
  EXPECT_EQ(recent.ReadInteger("", "Top", 0), 300);
  EXPECT_EQ(TRegIniFile(kMainKey).ReadInteger("", "Left", 0), kDesignedLeft);
}

// Something other than a file where the file should be (a FIFO blocked the
// start for ever): the window comes up at its designed place, the save
// leaves it as it was, and that is no error the user needs to see.
TEST_F(GarbageSettings, NotAFileInPlaceOfTheFileIsNoStore) {
  const std::string file = StoreFile().toStdString();
  for (const TNotAFileCase& c : kNotAFileCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir(config_.path() + "/Korvane").removeRecursively() && QDir().mkpath(config_.path() + "/Korvane"));
    ASSERT_TRUE(MakeNotAFile(c.kind, file));
    BoxWatch boxes;
    {
      TFifoWatchdog watchdog(file);
      auto form = std::make_unique<PickerLikeForm>();
      form->AfterConstruction();
      form->Show();
      PumpFor(150);
      EXPECT_EQ(QPoint(form->Left(), form->Top()), QPoint(kDesignedLeft, kDesignedTop));
      EXPECT_TRUE(form->HostWidget()->isVisible());
      form->SetBounds(310, 270, 222, 124);
      form.reset();  // records its place
      EXPECT_FALSE(watchdog.Fired()) << "the start waited on the FIFO";
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(FileTypeAt(file), c.type);
    if (c.kind == TNotAFile::LinkToFifo) {
      EXPECT_EQ(FileTypeAt(file + ".fifo"), S_IFIFO);
    }
  }
}

}  // namespace
