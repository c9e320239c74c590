// The picker window's magnifier, zoom labels, label styles, copy menus and
// chrome, on the offscreen platform with a fake screen.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include "FakeScreenReader.h"
#include "platform/os/Clipbrd.h"
#include "colour/zox_wrn_utilz.h"
#include "app/pickerform_u.h"

namespace {

class PickerViews : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Screen.SetSize(1280, 1024);
    // Every pixel tells its own position: red = x mod 256, green = y mod 256.
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1280; ++x) fake.Screen.SetPixelColor(x, y, RGB(x & 0xFF, y & 0xFF, 0x40));
    fake.Cursor = {500, 300};
    SetScreenReader(&fake);
    picker = new Tpickerform(Application);
    picker->AfterConstruction();
    picker->pickert->SetEnabled(false);  // ticks are called by hand here
    picker->Show();
    picker->SetFocus();
    for (int i = 0; i < 50 && !picker->Active(); ++i) QApplication::processEvents();
    ASSERT_TRUE(picker->Active());
  }
  void TearDown() override {
    delete picker;
    SetScreenReader(nullptr);
  }
  void Key() {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(picker->HostWidget(), &e);
  }
  TMenuItem* Find(TPopupMenu* m, const std::string& name) {
    for (int i = 0; i < m->Items()->Count(); ++i)
      if (m->Items()->Items(i)->Name() == name) return m->Items()->Items(i);
    return nullptr;
  }
  std::vector<std::string> Captions(TPopupMenu* m) {
    std::vector<std::string> out;
    for (int i = 0; i < m->Items()->Count(); ++i) out.push_back(m->Items()->Items(i)->Caption());
    return out;
  }
  TFakeScreenReader fake;
  Tpickerform* picker = nullptr;
};

TEST_F(PickerViews, StartsCompactAtZoom25WithOneTitleIcon) {
  EXPECT_EQ(picker->ClientHeight(), 124);
  EXPECT_TRUE(picker->MagnifierHidden);
  EXPECT_EQ(picker->ZoomDivisor, 26);
  EXPECT_EQ(picker->pickblock->Width(), 14);
  EXPECT_TRUE(picker->FrmShpLo->Visible());
  EXPECT_FALSE(picker->FrmShpHi->Visible());
  picker->timeforakTimer(nullptr);
  EXPECT_NE(picker->ficoc->Visible(), picker->ficog->Visible());
  EXPECT_TRUE(picker->ficoc->Visible());  // active window: colour icon
}

TEST_F(PickerViews, MagnifierSwitchesSizeSkinsAndButtons) {
  picker->ToggleMagnifier();
  EXPECT_EQ(picker->ClientHeight(), 255);
  EXPECT_TRUE(picker->FrmShpHi->Visible());
  EXPECT_FALSE(picker->FrmShpLo->Visible());
  EXPECT_TRUE(picker->btopmag2->Visible());
  EXPECT_FALSE(picker->btopmag1->Visible());
  EXPECT_EQ(picker->Left(), 205);  // the top-left corner stays
  picker->ToggleMagnifier();
  EXPECT_EQ(picker->ClientHeight(), 124);
  EXPECT_TRUE(picker->btopmag1->Visible());
}

TEST_F(PickerViews, ZoomSetsTheMarkerAndHighlightsOnlyItsLabel) {
  struct Case {
    int level, width, height;
  } cases[] = {{10, 7, 7}, {15, 9, 9}, {20, 12, 12}, {25, 14, 14}, {30, 17, 17}, {35, 20, 21}, {40, 23, 21}};
  for (const Case& c : cases) {
    picker->SetZoom(c.level);
    EXPECT_EQ(picker->ZoomDivisor, c.level + 1);
    EXPECT_EQ(picker->pickblock->Width(), c.width) << c.level;
    EXPECT_EQ(picker->pickblock->Height(), c.height) << c.level;
    for (int i = 0; i < 7; ++i) {
      bool current = picker->btZoom[std::size_t(i)]->Caption() == std::to_string(c.level) + "x";
      EXPECT_EQ(picker->btZoom[std::size_t(i)]->Font().Color, current ? 0xBA6108u : 0x999999u);
    }
  }
  // Hover over 10x and away: 10x dim again, 40x still highlighted.
  TZoAATLabel* bt10 = picker->btZoom[0];
  TZoAATLabel* bt40 = picker->btZoom[6];
  bt10->MouseEnter();
  EXPECT_EQ(bt10->Font().Color, 0xBA6108u);
  bt10->MouseLeave();
  EXPECT_EQ(bt10->Font().Color, 0x999999u);
  bt40->MouseEnter();
  bt40->MouseLeave();
  EXPECT_EQ(bt40->Font().Color, 0xBA6108u);
}

TEST_F(PickerViews, MagnifierEnlargesTheAreaAroundThePointerUnderTheMarker) {
  picker->ToggleMagnifier();
  picker->pickertTimer(nullptr);
  EXPECT_EQ(fake.Copies, 1);
  const TBitmap& pic = picker->MagWin->Picture();
  ASSERT_EQ(pic.Width(), 207);
  ASSERT_EQ(pic.Height(), 155);
  // Zoom 25 captures (492, 294) .. (508, 306): 16 x 12 pixels over 207 x 155,
  // 19 rows up. The pointer's pixel fills the block at column 103.5, row 58.5.
  EXPECT_EQ(pic.PixelColor(105, 60), RGB(500 & 0xFF, 300 & 0xFF, 0x40));
  EXPECT_EQ(pic.PixelColor(0, 0), RGB(492 & 0xFF, (294 + 1) & 0xFF, 0x40));  // row 19 of the stretch: source row 1
  EXPECT_EQ(pic.PixelColor(206, 135), RGB(507 & 0xFF, 305 & 0xFF, 0x40));
  // The marker frames that block in the panel: its top-left at 102, 39.
  TPoint block = picker->pnmag->ClientToForm({102 + 3, 39 + 3});
  TBitmap& form = picker->Raster();
  EXPECT_EQ(form.PixelColor(block.X, block.Y), RGB(500 & 0xFF, 300 & 0xFF, 0x40));
  TPoint corner = picker->pnmag->ClientToForm({102, 39});
  EXPECT_EQ(form.PixelColor(corner.X, corner.Y), pic.PixelColor(102, 39 + 19) ^ 0xC0C0C0u);
}

// The values' drawings are kept (the last two of each label, and the masks
// of every text drawn): a value that comes back after others shows exactly
// what it showed the first time, and every value its own text, over a
// moving pointer with the magnifier shown.
TEST_F(PickerViews, AValueThatComesBackShowsWhatItShowedFirst) {
  picker->ToggleMagnifier();
  auto valuePixels = [this] {
    TBitmap& r = picker->Raster();
    std::vector<ColorRef> out;
    for (TZoAATLabel* l : picker->ValueLabels()) {
      const TPoint at = l->ClientToForm({0, 0});
      for (int y = 0; y < l->Height() * r.Scale(); ++y)
        for (int x = 0; x < l->Width() * r.Scale(); ++x)
          out.push_back(r.PixelColor(at.X * r.Scale() + x, at.Y * r.Scale() + y));
    }
    return out;
  };
  const TPoint places[] = {{500, 300}, {501, 300}, {502, 301}, {640, 480}, {503, 302}, {500, 300}, {640, 480}};
  std::vector<std::vector<ColorRef>> seen;
  std::vector<std::string> captions;
  for (const TPoint& p : places) {
    fake.Cursor = p;
    picker->pickertTimer(nullptr);
    seen.push_back(valuePixels());
    captions.push_back(picker->lbRGB->Caption() + " " + picker->lbPxl->Caption());
  }
  EXPECT_EQ(captions[5], captions[0]);
  EXPECT_EQ(captions[6], captions[3]);
  EXPECT_TRUE(seen[5] == seen[0]) << "500 x 300 again";
  EXPECT_TRUE(seen[6] == seen[3]) << "640 x 480 again";
  for (std::size_t i = 1; i < 5; ++i) EXPECT_FALSE(seen[i] == seen[i - 1]) << "each new value is drawn: " << i;
}

TEST_F(PickerViews, NoCaptureWhileHiddenOrWithThePointerOverTheWindow) {
  picker->pickertTimer(nullptr);
  EXPECT_EQ(fake.Copies, 0);  // compact: no capture at all
  picker->ToggleMagnifier();
  fake.Cursor = {picker->Left() + 5, picker->Top() + 5};
  picker->pickertTimer(nullptr);
  EXPECT_EQ(fake.Copies, 0);
  EXPECT_EQ(picker->lbPxl->Caption(), std::to_string(picker->Left() + 5) + " x " + std::to_string(picker->Top() + 5));
}

TEST_F(PickerViews, ValueLabelsHighlightOnlyWhileFrozen) {
  picker->lbHEX->MouseEnter();
  EXPECT_EQ(picker->lbHEX->Font().Color, 0x535353u);
  picker->lbHEX->MouseLeave();
  Key();
  picker->lbRGB->MouseEnter();
  EXPECT_EQ(picker->lbRGB->Font().Color, 0xBA6108u);
  EXPECT_EQ(picker->lbRGB->Effect().FontEffect().Shadow().Color(), 0xC37322u);
  picker->lbHEX->MouseEnter();  // one at a time
  EXPECT_EQ(picker->lbRGB->Font().Color, 0x535353u);
  EXPECT_EQ(picker->lbHEX->Font().Color, 0xBA6108u);
  picker->lbHEX->MouseLeave();
  EXPECT_EQ(picker->lbHEX->Font().Color, 0x535353u);
}

TEST_F(PickerViews, CopyMenusOfAFrozenPickOfferTheirTextsAndCopyThem) {
  TPopupMenu* shown = nullptr;
  picker->PopupHook = [&](TPopupMenu* m, int, int) { shown = m; };
  fake.Screen.SetPixelColor(640, 480, RGB(255, 128, 0));
  fake.Cursor = {640, 480};
  picker->pickertTimer(nullptr);
  picker->lbRGB->Click();
  EXPECT_EQ(shown, nullptr);  // Live: nothing opens
  EXPECT_EQ(picker->menimal->Count(), 7);
  Key();
  picker->lbRGB->Click();
  ASSERT_EQ(shown, picker->valmenurgb);
  EXPECT_EQ(picker->menimal->Count(), 8);
  EXPECT_EQ(Captions(shown), (std::vector<std::string>{"RGB VALUES", "-", "255,128,0", "(255,128,0)", "rgb(255,128,0)",
                                                       "RGB(255,128,0)", "-", "255", "128", "0"}));
  EXPECT_EQ(shown->Items()->Items(0)->ImageIndex(), 7);
  Find(shown, "RGB2")->OnClick(Find(shown, "RGB2"));
  EXPECT_EQ(QApplication::clipboard()->text(), "rgb(255,128,0)");

  picker->lbHEX->Click();
  EXPECT_EQ(Captions(shown),
            (std::vector<std::string>{"HEX VALUES", "-", "FF8000", "#FF8000", "-", "ff8000", "#ff8000"}));
  picker->lbPxl->Click();
  EXPECT_EQ(Captions(shown),
            (std::vector<std::string>{"PIXEL POSITION", "-", "640x480", "640,480", "-", "640", "480"}));
  Find(shown, "PXL1")->OnClick(Find(shown, "PXL1"));
  EXPECT_EQ(ClipboardText(), "640,480");
  EXPECT_EQ(picker->menimal->Count(), 8);  // never more than 8

  // The swatch icon: an 8 x 8 square with a 30 percent darker border on fuchsia.
  const TBitmap& icon = picker->menimal->Image(7);
  EXPECT_EQ(icon.PixelColor(0, 0), clFuchsia);
  EXPECT_EQ(icon.PixelColor(4, 4), ScaleColor(RGB(255, 128, 0), 70));
  EXPECT_EQ(icon.PixelColor(5, 5), RGB(255, 128, 0));
  EXPECT_EQ(icon.PixelColor(12, 12), clFuchsia);
}

TEST_F(PickerViews, AlwaysOnTopTogglesItsButtons) {
  picker->btsisontop1->Click();
  EXPECT_TRUE(picker->OnTop);
  EXPECT_TRUE(picker->btsisontop2->Visible());
  EXPECT_FALSE(picker->btsisontop1->Visible());
  picker->btsisontop2->Click();
  EXPECT_FALSE(picker->OnTop);
  EXPECT_TRUE(picker->btsisontop1->Visible());
}

// The swatch frame is a design gradient panel: its 1-pixel frame is the flat
// colour 0xC5C5C5 lightened by 30 (0xE4E4E4), its fill steps from white at
// the top to the button face at the bottom, neither taken from the desktop
// scheme (whose frame is a (159,159,159) line).
TEST_F(PickerViews, SwatchFrameTakesItsFlatColourAndTheDesignGradient) {
  const TRect frame = Bounds(145, 31, 55, 53);
  TBitmap& r = picker->Raster();
  for (int y = frame.Top; y < frame.Bottom; ++y) {
    EXPECT_EQ(r.PixelColor(frame.Left, y), 0xE4E4E4u) << "left edge, y " << y;
    EXPECT_EQ(r.PixelColor(frame.Right - 1, y), 0xE4E4E4u) << "right edge, y " << y;
  }
  for (int x = frame.Left; x < frame.Right; ++x) {
    EXPECT_EQ(r.PixelColor(x, frame.Top), 0xE4E4E4u) << "top edge, x " << x;
    EXPECT_EQ(r.PixelColor(x, frame.Bottom - 1), 0xE4E4E4u) << "bottom edge, x " << x;
  }
  // Horizontal bands over the 51 inner rows: row k from the bottom is
  // stop + k * trunc((start - stop) * 65536 / 51), shifted right by 16.
  const ColorRef stop = ColorToRGB(clBtnFace), start = 0xFFFFFF;
  const int rows = frame.Height() - 2;
  auto band = [&](int k) {
    auto chan = [&](int s, int e) { return ((s << 16) + k * int(((e - s) * 65536LL) / rows)) >> 16; };
    return RGB(chan(GetRValue(stop), GetRValue(start)), chan(GetGValue(stop), GetGValue(start)),
               chan(GetBValue(stop), GetBValue(start)));
  };
  // The two-pixel ring between the frame and the swatch shows the fill.
  for (int y = frame.Top + 1; y < frame.Bottom - 1; ++y) {
    int k = frame.Bottom - 2 - y;
    EXPECT_EQ(r.PixelColor(frame.Left + 1, y), band(k)) << "fill at the left, y " << y;
    EXPECT_EQ(r.PixelColor(frame.Right - 2, y), band(k)) << "fill at the right, y " << y;
  }
  EXPECT_EQ(r.PixelColor(frame.Left + 1, frame.Bottom - 2), stop);
}

TEST_F(PickerViews, PickingShowsThePadlockOverTheSwatch) {
  fake.Screen.SetPixelColor(640, 480, RGB(255, 255, 255));
  fake.Cursor = {640, 480};
  picker->pickertTimer(nullptr);
  Key();
  TPoint lock = picker->pgembok->ClientToForm({5, 8});
  EXPECT_NE(picker->Raster().PixelColor(lock.X, lock.Y), 0xFFFFFFu);
  Key();
  EXPECT_EQ(picker->Raster().PixelColor(lock.X, lock.Y), 0xFFFFFFu);
}

}  // namespace
