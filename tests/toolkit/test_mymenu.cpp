// The menu styler: colour functions, resolved colours, measuring, item
// pixels, switching on and off, and the master styler serving the menus of
// another window, on the offscreen platform.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include "toolkit/ZoMyMenu.h"

namespace {

// The picker window's styler settings.
void ConfigureAsPicker(TZoMyMenu& s) {
  s.SetDimLevel(30);
  s.SetGrayLevel(75);
  TFont f;
  f.Name = "Arial";
  f.Height = -10;
  f.Color = clMenuText;
  s.SetFont(f);
  s.SetColor(0xFCFCFC);
  s.SetDrawMenuBar(false);
  s.SetIconBackColor(0xEDEDED);
  s.SetMenuBarColor(clBtnFace);
  // TColor keeps blue in the high byte, 0x00BBGGRR, so this is a pale blue with red 0xDF and blue
  // 0xFC, and 0xC56A31 below is #316AC5.
  s.SetSelectColor(0xFCEEDF);
  s.SetSelectBorderColor(0xC56A31);
  s.SetSelectFontColor(0xC56A31);
  s.SetDisabledColor(clInactiveCaption);
  s.SetSeparatorColor(0xC3C3C3);
  s.SetCheckedColor(clHighlight);
  s.SetIconWidth(18);
  s.SetDrawSelect(true);
  s.SetUseSystemColors(false);
  s.SetUseDimColor(false);
  s.SetOverrideOwnerDraw(false);
  s.SetGradient(true);
  s.SetFlatMenu(false);
  s.SetAutoDetect(true);
  s.SetZoMyContainers(0);
  s.SetZoMyControls(ZoMySet(xcPopupMenu));
  s.SetActive(true);
}

// The picker's swatch icon (fuchsia ground, border square, colour square).
void AddSwatch(TImageList& list, ColorRef fill, ColorRef border) {
  TBitmap b(16, 16);
  b.Canvas().Brush.Color = clFuchsia;
  b.Canvas().FillRect(Rect(0, 0, 16, 16));
  b.Canvas().Brush.Color = border;
  // Rect excludes its right and bottom edges: the border square covers 4 to 11 and the fill 5 to
  // 10, which leaves a one-pixel border. The icon tests probe by these numbers: offset 8 is fill,
  // 4 is border and 2 is ground.
  b.Canvas().FillRect(Rect(4, 4, 12, 12));
  b.Canvas().Brush.Color = fill;
  b.Canvas().FillRect(Rect(5, 5, 11, 11));
  list.Add(b, clWhite);
}

// The gradient's percentage at column x of a popup item, worked out from
// the step rule (1 for the first column, 3 across the icon band and the 4
// columns after it, then 1, at most 96).
int GradientPercent(int x, int iconWidth) {
  int off = 0;
  // For an icon width of 18, column 0 gives 1, column 22 gives 1 + 22 * 3 = 67, and single steps
  // from there reach the cap of 96 at column 51.
  for (int i = 0; i <= x; ++i) off = std::min(96, off + ((i > 0 && i < iconWidth + 5) ? 3 : 1));
  return off;
}

// Resolved menu colours can still be system colours such as clHighlight, which have to become
// plain RGB before they are compared with a pixel.
ColorRef Rgb(TColor c) { return ColorToRGB(c); }

// Edges are inclusive. The box starts inside out, so one that met no differing pixel keeps right
// at -1, which a test can check for.
struct InkBox {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

// ---------------------------------------------------------------- colour functions

TEST(ZoMyMenuColours, FunctionsWorkPerChannelWithHalvesToEven) {
  struct Case {
    const char* what;
    TColor got, want;
  };
  // Whitening adds a share of the distance to 255: 240 at 10 % gains 1.5, rounded to 2, while 250
  // gains 0.5, rounded to 0. Darkening takes the amount from red and blue and 2 less from green,
  // so 50 turns 0xFCEEDF into 0xCABEAD (0xEE - 48 = 0xBE). Grey is the mean of the channels plus
  // the level, cut at 240: (30 + 60 + 90) / 3 + 75 = 135.
  const Case cases[] = {
      {"whiten 0", WhitenByPercent(0x00EDEDED, 0), 0x00EDEDED},
      {"whiten 1 (0.18 rounds down)", WhitenByPercent(0x00EDEDED, 1), 0x00EDEDED},
      {"whiten 67", WhitenByPercent(0x00EDEDED, 67), 0x00F9F9F9},
      {"whiten 96", WhitenByPercent(0x00EDEDED, 96), 0x00FEFEFE},
      {"whiten 1.5 -> 2", WhitenByPercent(RGB(240, 240, 240), 10), RGB(242, 242, 242)},
      {"whiten 0.5 -> 0", WhitenByPercent(RGB(250, 250, 250), 10), RGB(250, 250, 250)},
      {"whiten 127.5 -> 128", WhitenByPercent(RGB(0, 0, 0), 50), RGB(128, 128, 128)},
      {"whiten caps at 100", WhitenByPercent(RGB(10, 20, 30), 250), RGB(255, 255, 255)},
      {"whiten system colour", WhitenByPercent(clBtnFace, 86), RGB(249, 248, 247)},
      {"darken the selection", DarkenChannels(0x00FCEEDF, 50), 0x00CABEAD},
      {"darken green by 2 less", DarkenChannels(RGB(100, 100, 100), 30), RGB(70, 72, 70)},
      {"darken clamps", DarkenChannels(RGB(5, 0, 255), 10), RGB(0, 0, 245)},
      {"darken below zero lifts", DarkenChannels(RGB(250, 255, 0), -10), RGB(255, 255, 10)},
      {"grey of a colour", GreyLevelOf(RGB(30, 60, 90), 75), RGB(135, 135, 135)},
      {"grey at most 240", GreyLevelOf(RGB(200, 220, 240), 75), RGB(240, 240, 240)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// ---------------------------------------------------------------- fixture

class Styler : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->AfterConstruction();
    images = new TImageList(form);
    for (int i = 0; i < 7; ++i) AddSwatch(*images, RGB(255, 128, 0), RGB(178, 90, 0));
    AddSwatch(*images, 0x797979, 0x555555);  // slot 7
    menu = new TPopupMenu(form);
    menu->SetImages(images);
    styler = new TZoMyMenu(form);
    // The styler becomes active while the menu has no items, and such a menu is left alone. Items
    // added later are therefore not hooked; a test either calls DrawItem and MeasureItem on the
    // styler itself or switches Active off and on to hook them.
    ConfigureAsPicker(*styler);
  }
  void TearDown() override { delete form; }

  TMenuItem* Item(const std::string& caption, int image = -1) { return menu->Items()->AddItem(caption, {}, image); }
  // Draws item into a w x h raster prefilled with an unused colour.
  void Draw(TMenuItem* item, TBitmap& out, int w, int h, bool selected) {
    out.SetSize(w, h);
    out.Canvas().Brush.Color = kUnpainted;
    out.Canvas().FillRect(Rect(0, 0, w, h));
    styler->DrawItem(item, out.Canvas(), Rect(0, 0, w, h), selected);
  }
  // Bounding box of the pixels where `drawn` differs from `plain` (the same
  // item drawn without caption).
  InkBox Ink(const TBitmap& drawn, const TBitmap& plain, const TRect& area) {
    InkBox b;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x)
        if (drawn.PixelColor(x, y) != plain.PixelColor(x, y)) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x);
          b.bottom = std::max(b.bottom, y);
        }
    return b;
  }
  TFont Font() const { return styler->Font(); }

  static constexpr ColorRef kUnpainted = 0x123456;
  TForm* form = nullptr;
  TImageList* images = nullptr;
  TPopupMenu* menu = nullptr;
  TZoMyMenu* styler = nullptr;
};

TEST_F(Styler, ResolvesThePickersColours) {
  // ResolveMenuColors takes the colour depth from the canvas: this default bitmap counts as high
  // colour, the pf8bit one in the next test does not.
  TBitmap deep(1, 1);
  styler->ResolveMenuColors(deep.Canvas());  // what the first drawn item does
  const TZoMyMenuColors& c = styler->Colors();
  EXPECT_TRUE(styler->HighColor());
  EXPECT_EQ(Rgb(c.MenuBack), 0xFCFCFCu);
  EXPECT_EQ(Rgb(c.IconBack), 0xEDEDEDu);
  // The three fills agree because UseDimColor is off; the next test turns it on and they part into
  // 68, 80 and 50 % towards white.
  for (TColor fill : {c.SelectFill, c.CheckFill, c.CheckSelectedFill}) EXPECT_EQ(Rgb(fill), 0xFCEEDFu);
  EXPECT_EQ(Rgb(c.SelectBorder), 0xC56A31u);
  EXPECT_EQ(Rgb(c.SelectText), 0xC56A31u);
  EXPECT_EQ(Rgb(c.SeparatorPen), 0xC3C3C3u);
  // Compared without Rgb: these two must still be the system colour itself, not the RGB value it
  // has at the moment.
  EXPECT_EQ(c.DisabledText, clInactiveCaption);
  EXPECT_EQ(c.CheckPen, clHighlight);
}

TEST_F(Styler, ResolvesDimmedSystemAndLowColourSets) {
  TBitmap deep(1, 1);
  styler->SetUseDimColor(true);
  styler->ResolveMenuColors(deep.Canvas());
  EXPECT_EQ(styler->Colors().SelectFill, WhitenByPercent(0xFCEEDF, 68));
  EXPECT_EQ(styler->Colors().CheckFill, WhitenByPercent(0xFCEEDF, 80));
  EXPECT_EQ(styler->Colors().CheckSelectedFill, WhitenByPercent(0xFCEEDF, 50));

  styler->SetUseSystemColors(true);
  styler->ResolveMenuColors(deep.Canvas());
  EXPECT_EQ(styler->Colors().MenuBack, RGB(249, 248, 247));  // clBtnFace 86 % to white
  EXPECT_EQ(styler->Colors().SelectBorder, clHighlight);
  EXPECT_EQ(styler->Colors().SelectText, clMenuText);

  TBitmap shallow(1, 1, pf8bit);
  // UseDimColor is still on from the first part, yet the selection fill comes back undimmed and
  // the check fills turn white and silver: a shallow display gets fixed colours in place of
  // blends.
  styler->SetUseSystemColors(false);
  styler->ResolveMenuColors(shallow.Canvas());
  EXPECT_FALSE(styler->HighColor());
  EXPECT_EQ(styler->Colors().SelectFill, TColor(0xFCEEDF));
  EXPECT_EQ(styler->Colors().CheckFill, clWhite);
  EXPECT_EQ(styler->Colors().CheckSelectedFill, clSilver);
  EXPECT_EQ(styler->Colors().FrameDark, clBtnShadow);
}

// ---------------------------------------------------------------- measuring

TEST_F(Styler, SeparatorsMeasureFourPixelsWhateverTheFont) {
  TMenuItem* line = Item("-");
  TBitmap scratch(1, 1);
  for (int height : {-10, -24}) {
    TFont f = Font();
    f.Height = height;
    styler->SetFont(f);
    // An incoming height of 30 must come down to 4, so the height of a separator is set outright
    // and not just raised when too small.
    for (int incoming : {0, 30}) {
      int w = 0, h = incoming;
      styler->MeasureItem(line, scratch.Canvas(), w, h);
      EXPECT_EQ(h, 4) << height << " " << incoming;
      EXPECT_EQ(w, MeasureText(f, "").cx + 5 + 18);
    }
  }
}

TEST_F(Styler, MeasuresCaptionsShortcutsAndSubItems) {
  TBitmap scratch(1, 1);
  const TFont f = Font();
  const int cell = MeasureText(f, "&Delete").cy;
  // A cell of 14 gives 14 + 10 = 24, since 10.5 goes to the even 10; a cell of 10 gives 10 + 8 =
  // 18.
  const int textHeight = cell + int(std::nearbyint(0.75 * cell));  // to nearest, ties to even

  TMenuItem* del = Item("&Delete", 3);
  int w = 0, h = 0;
  styler->MeasureItem(del, scratch.Canvas(), w, h);
  // The caption is measured with its '&' still in it, and the width of one '&' is taken off after
  // that. The 5 is a fixed addition and the 18 is the icon column.
  EXPECT_EQ(w, MeasureText(f, "&Delete").cx + 5 - MeasureText(f, "&").cx + 18);
  // The item with an image has a floor of 16 + 6 = 22; the plain item below gets the text height
  // alone.
  EXPECT_EQ(h, std::max(textHeight, 16 + 6));

  TMenuItem* plain = Item("Delete");
  w = h = 0;
  styler->MeasureItem(plain, scratch.Canvas(), w, h);
  EXPECT_EQ(w, MeasureText(f, "Delete").cx + 5 + 18);
  EXPECT_EQ(h, textHeight);

  TMenuItem* shortcut = Item("Copy");
  shortcut->SetShortCut("Ctrl+C");
  w = h = 0;
  styler->MeasureItem(shortcut, scratch.Canvas(), w, h);
  // Caption, shortcut and a gap of three W are measured as one string, so the gap grows with the
  // font.
  EXPECT_EQ(w, MeasureText(f, "CopyCtrl+CWWW").cx + 5 + 18);

  TMenuItem* parent = Item("&RGB Values", 0);
  parent->AddItem("255,128,0");
  w = h = 0;
  styler->MeasureItem(parent, scratch.Canvas(), w, h);
  EXPECT_EQ(w, MeasureText(f, "&RGB Values").cx + 5 - MeasureText(f, "&").cx + 6 + 18);

  TMenuItem* header = Item("RGB VALUES", 7);
  header->SetDefault(true);
  TFont bold = f;
  bold.Style = fsBold;
  w = 500;  // only ever widened
  h = 0;
  styler->MeasureItem(header, scratch.Canvas(), w, h);
  EXPECT_EQ(w, 500);
  w = 0;
  styler->MeasureItem(header, scratch.Canvas(), w, h);
  EXPECT_EQ(w, MeasureText(bold, "RGB VALUES").cx + 5 + 18);

  styler->SetActive(false);
  // Both start at 7, below what this item needs, so a styler that still measured would raise them.
  w = h = 7;
  styler->MeasureItem(del, scratch.Canvas(), w, h);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 7);
}

// The desktop adds a check mark's width (12) to owner-measured rows.
TEST_F(Styler, TheRealMenuRowIsTheMeasuredWidthPlusTheDesktopsCheckWidth) {
  Item("&Delete", 3);
  styler->SetActive(false);
  styler->SetActive(true);  // hooks the item now that the menu has one
  ASSERT_TRUE(menu->OwnerDraw());
  TBitmap out;
  std::vector<TRect> rects;
  menu->PaintTo(out, nullptr, &rects);
  const TFont f = Font();
  EXPECT_EQ(rects[0].Width(), MeasureText(f, "&Delete").cx + 5 - MeasureText(f, "&").cx + 18 + 12);
}

// ---------------------------------------------------------------- drawing

TEST_F(Styler, IconColumnGradientOfThePickersInstance) {
  TBitmap out;
  Draw(Item(""), out, 120, 22, false);
  for (int x = 0; x < 120; ++x)
    ASSERT_EQ(out.PixelColor(x, 0), Rgb(WhitenByPercent(0xEDEDED, GradientPercent(x, 18)))) << x;
  EXPECT_EQ(out.PixelColor(0, 0), 0xEDEDEDu);
  EXPECT_EQ(out.PixelColor(22, 0), 0xF9F9F9u);  // 67 % just after the band
  // Column 50 stands at 95 %: 18 * 0.95 = 17.1, so 0xED gains 17 and reads 0xFE. The cap of 96
  // gives 17.28, still 17, so the colour holds from here to the right edge.
  EXPECT_EQ(out.PixelColor(50, 0), 0xFEFEFEu);
  EXPECT_EQ(out.PixelColor(119, 21), 0xFEFEFEu);
  // Every row is the same.
  for (int y = 0; y < 22; ++y) EXPECT_EQ(out.PixelColor(10, y), out.PixelColor(10, 0)) << y;
}

TEST_F(Styler, SelectionBoxOfEnabledItemsOnly) {
  TBitmap out;
  const int W = 120, H = 22;
  Draw(Item(""), out, W, H, true);
  const ColorRef border = 0xC56A31, fill = 0xFCEEDF;
  for (int x = 0; x < W; ++x) {
    // The selection box starts one row down, so row 0 keeps the gradient even in a selected item.
    EXPECT_EQ(out.PixelColor(x, 0), Rgb(WhitenByPercent(0xEDEDED, GradientPercent(x, 18)))) << x;
    EXPECT_EQ(out.PixelColor(x, 1), border) << x;
    EXPECT_EQ(out.PixelColor(x, H - 1), border) << x;
  }
  for (int y = 1; y < H; ++y) {
    EXPECT_EQ(out.PixelColor(0, y), border) << y;
    EXPECT_EQ(out.PixelColor(W - 1, y), border) << y;
  }
  EXPECT_EQ(out.PixelColor(1, 2), fill);
  EXPECT_EQ(out.PixelColor(W - 2, H - 2), fill);

  TMenuItem* off = Item("");
  off->SetEnabled(false);
  Draw(off, out, W, H, true);
  EXPECT_EQ(out.PixelColor(W - 1, 1), 0xFEFEFEu);
  EXPECT_EQ(out.PixelColor(0, 1), 0xEDEDEDu);
}

TEST_F(Styler, SeparatorLine) {
  TBitmap out;
  Draw(Item("-"), out, 100, 4, false);
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 4; ++y) {
      ColorRef ground = Rgb(WhitenByPercent(0xEDEDED, GradientPercent(x, 18)));
      // The line sits on the third of the four rows and starts 7 pixels right of the icon column,
      // at x = 25, then runs to the right edge.
      ColorRef want = (y == 2 && x >= 18 + 7) ? 0xC3C3C3 : ground;
      ASSERT_EQ(out.PixelColor(x, y), want) << x << "," << y;
    }
}

TEST_F(Styler, CheckMarkWithoutIcon) {
  TMenuItem* item = Item("");
  item->SetChecked(true);
  TBitmap out;
  Draw(item, out, 100, 22, false);
  // 10 x 10 box centred in the 18-pixel column: (4, 6) .. (13, 15).
  const ColorRef pen = Rgb(clHighlight), fill = 0xFCEEDF;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(out.PixelColor(4 + i, 6), pen) << i;
    if (i != 2) {  // the tick crosses the right side at (13, 8)
      EXPECT_EQ(out.PixelColor(13, 6 + i), pen) << i;
    }
  }
  // On the long stroke x + y is 21, from (8, 13) by (13, 8) to (15, 6). The point (11, 8) lies off
  // both strokes, inside the box, and so shows the fill.
  EXPECT_EQ(out.PixelColor(11, 8), fill);
  // The tick: short strokes from (5, 11), the long one out past the box to
  // (15, 6), its end point (16, 5) not drawn.
  for (TPoint p :
       {TPoint{5, 11}, TPoint{6, 12}, TPoint{7, 13}, TPoint{8, 13}, TPoint{10, 11}, TPoint{14, 7}, TPoint{15, 6}})
    EXPECT_EQ(out.PixelColor(p.X, p.Y), 0u) << p.X << "," << p.Y;
  EXPECT_EQ(out.PixelColor(16, 5), Rgb(WhitenByPercent(0xEDEDED, GradientPercent(16, 18))));

  TMenuItem* radio = Item("");
  radio->SetRadioItem(true);
  radio->SetChecked(true);
  Draw(radio, out, 100, 22, false);
  EXPECT_EQ(out.PixelColor(8, 10), 0xC56A31u);                                              // the dot in the pen colour
  EXPECT_EQ(out.PixelColor(4, 10), 0xC56A31u);                                              // the ring
  EXPECT_EQ(out.PixelColor(5, 10), fill);                                                   // between ring and dot
  // The corner (4, 6) had the pen colour in the square box above; ground there is what tells the
  // ring from a square.
  EXPECT_EQ(out.PixelColor(4, 6), Rgb(WhitenByPercent(0xEDEDED, GradientPercent(4, 18))));  // round corner
}

TEST_F(Styler, IconsAreDimmedLiftedOrGreyed) {
  const ColorRef S = 0x797979, B = 0x555555;
  TMenuItem* item = Item("", 7);
  TBitmap out;
  // Unselected: at (0, 3), 30 % lighter; fuchsia ground is see-through.
  Draw(item, out, 100, 22, false);
  // The icon's left edge is (18 - 16) / 2 - 1 = 0 and its top (22 - 16) / 2 = 3; the offsets added
  // to these are swatch coordinates.
  EXPECT_EQ(out.PixelColor(0 + 8, 3 + 8), Rgb(WhitenByPercent(S, 30)));
  EXPECT_EQ(out.PixelColor(0 + 4, 3 + 4), Rgb(WhitenByPercent(B, 30)));
  EXPECT_EQ(out.PixelColor(0 + 2, 3 + 2), Rgb(WhitenByPercent(0xEDEDED, GradientPercent(2, 18))));

  // Selected: one pixel up and left, full colour, over a 0xCABEAD shadow
  // two pixels lower right.
  Draw(item, out, 100, 22, true);
  EXPECT_EQ(out.PixelColor(-1 + 8, 2 + 8), S);
  EXPECT_EQ(out.PixelColor(-1 + 4, 2 + 4), B);
  // The icon's square covers swatch offsets 4 to 11 and its shadow, moved by 2, covers 6 to 13. So
  // (13, 13) and (12, 6) are shadow alone, while (13, 5) is still above it and shows the selection
  // fill.
  EXPECT_EQ(out.PixelColor(-1 + 13, 2 + 13), 0xCABEADu);
  EXPECT_EQ(out.PixelColor(-1 + 12, 2 + 6), 0xCABEADu);
  EXPECT_EQ(out.PixelColor(-1 + 13, 2 + 5), 0xFCEEDFu);

  // Disabled: grey plus GrayLevel, then 40 % lighter.
  item->SetEnabled(false);
  Draw(item, out, 100, 22, true);
  // 0x79 is 121, plus 75 is 196, and 40 % of the remaining 59 makes 220. The icon stays at (0, 3)
  // although the item is drawn as selected.
  EXPECT_EQ(out.PixelColor(0 + 8, 3 + 8), Rgb(WhitenByPercent(GreyLevelOf(S, 75), 40)));

  // Checked icons stay in place inside a frame.
  item->SetEnabled(true);
  item->SetChecked(true);
  Draw(item, out, 100, 22, true);
  EXPECT_EQ(out.PixelColor(0 + 8, 3 + 8), S);
  EXPECT_EQ(out.PixelColor(1, 2), 0xC56A31u);  // box (1, 2) .. (15, 20)
}

// An item may carry a picture of its own instead of an image-list index
// (the save popup's kinds for other programs do): keyed on fuchsia as the
// design images are, it draws as the same picture from the list, at rest,
// under the pointer and disabled.
TEST_F(Styler, AnItemsOwnPictureDrawsAsTheSamePictureFromTheList) {
  TBitmap picture(16, 16);
  picture.Canvas().Brush.Color = clFuchsia;
  picture.Canvas().FillRect(Rect(0, 0, 16, 16));
  picture.Canvas().Brush.Color = 0x4A4A4A;
  picture.Canvas().FillRect(Rect(2, 1, 13, 15));
  picture.Canvas().Brush.Color = 0xFBFBFB;
  picture.Canvas().FillRect(Rect(3, 2, 12, 14));
  picture.Canvas().Brush.Color = RGB(217, 70, 63);
  picture.Canvas().FillRect(Rect(4, 6, 7, 8));
  const int listed = images->Add(picture, clWhite);
  TMenuItem* fromList = Item("Save as &GIMP Palette", listed);
  TMenuItem* own = Item("Save as &GIMP Palette");
  own->Bitmap().Assign(picture);

  TBitmap scratch(1, 1);
  int w = 0, h = 0, ownW = 0, ownH = 0;
  styler->MeasureItem(fromList, scratch.Canvas(), w, h);
  styler->MeasureItem(own, scratch.Canvas(), ownW, ownH);
  EXPECT_EQ(ownW, w);
  EXPECT_EQ(ownH, h);
  for (bool enabled : {true, false})
    for (bool selected : {false, true}) {
      fromList->SetEnabled(enabled);
      own->SetEnabled(enabled);
      TBitmap a, b;
      Draw(fromList, a, 160, 22, selected);
      Draw(own, b, 160, 22, selected);
      int differ = 0;
      for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 160; ++x) differ += a.PixelColor(x, y) != b.PixelColor(x, y);
      EXPECT_EQ(differ, 0) << (enabled ? "enabled" : "disabled") << (selected ? ", selected" : "");
    }
}

TEST_F(Styler, TextColoursAndTheRightAlignedShortcut) {
  TMenuItem* blank = Item("");
  TBitmap plain, drawn;
  // Text edges may be blended with the ground, so the darkest pixel is the nearest to the true
  // text colour. On a tie the first pixel found stays.
  auto darkest = [](const TBitmap& b, const TRect& area) {
    ColorRef best = 0xFFFFFF;
    int bestSum = 3 * 255;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x) {
        ColorRef c = b.PixelColor(x, y);
        int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
        if (sum < bestSum) bestSum = sum, best = c;
      }
    return best;
  };
  TMenuItem* item = Item("Copy");
  // The area stops short of the selection border at y = 1 and y = 21, whose blue could otherwise
  // pass for text.
  const TRect text = Rect(22, 2, 80, 20);
  Draw(item, drawn, 120, 22, false);
  ColorRef normal = darkest(drawn, text);
  EXPECT_LT(GetRValue(normal) + GetGValue(normal) + GetBValue(normal), 3 * 110);
  EXPECT_LT(std::abs(GetBValue(normal) - GetRValue(normal)), 12);
  Draw(item, drawn, 120, 22, true);
  ColorRef selected = darkest(drawn, text);
  // The full difference is 0xC5 - 0x31 = 148; the looser bound of 60 leaves room for strokes too
  // thin to reach the pure colour.
  EXPECT_GT(GetBValue(selected) - GetRValue(selected), 60);  // #316AC5 is blue
  item->SetEnabled(false);
  Draw(item, drawn, 120, 22, false);
  ColorRef grey = darkest(drawn, text);
  EXPECT_GT(GetGValue(grey), 0x70);  // clInactiveCaption, 0x808080

  // The caption starts 3 pixels and a space right of the icon column.
  item->SetEnabled(true);
  Draw(item, drawn, 120, 22, false);
  Draw(blank, plain, 120, 22, false);
  InkBox caption = Ink(drawn, plain, Rect(0, 0, 120, 22));
  int start = 18 + 3 + MeasureText(Font(), " ").cx;
  EXPECT_GE(caption.left, start - 1);
  EXPECT_LE(caption.left, start + 2);

  // Shortcut text + " " ends 10 pixels in from the right edge.
  TMenuItem* withKey = Item("");
  withKey->SetShortCut("Ctrl+C");
  Draw(withKey, drawn, 160, 22, false);
  Draw(blank, plain, 160, 22, false);
  InkBox shortcut = Ink(drawn, plain, Rect(0, 0, 160, 22));
  int end = 160 - 10 - MeasureText(Font(), " ").cx;
  EXPECT_LE(shortcut.right, end - 1);
  EXPECT_GE(shortcut.right, end - 3);
  EXPECT_GT(shortcut.left, 100);
}

TEST_F(Styler, DefaultItemsAreEmbossedUnlessDisabled) {
  TMenuItem* blank = Item("");
  blank->SetDefault(true);
  TMenuItem* header = Item("RGB VALUES");
  header->SetDefault(true);
  TBitmap plain, embossed, flat;
  Draw(blank, plain, 140, 22, false);
  Draw(header, embossed, 140, 22, false);
  header->SetEnabled(false);
  Draw(header, flat, 140, 22, false);
  InkBox e = Ink(embossed, plain, Rect(0, 0, 140, 22));
  InkBox f = Ink(flat, plain, Rect(0, 0, 140, 22));
  // Without this check an empty caption box, right at -1, would make the comparisons below
  // meaningless. The disabled header is the yardstick, as it is drawn without the emboss.
  ASSERT_GE(f.right, 0);
  // The darkened copies reach up to one pixel right of the caption and two
  // below it, never left or above.
  EXPECT_EQ(e.left, f.left);
  EXPECT_EQ(e.top, f.top);
  EXPECT_GT(e.right, f.right);
  EXPECT_LE(e.right, f.right + 1);
  EXPECT_GT(e.bottom, f.bottom);
  EXPECT_LE(e.bottom, f.bottom + 2);
}

TEST_F(Styler, FlatBackgroundWithoutGradientOrOnShallowDisplays) {
  TBitmap out;
  TMenuItem* item = Item("");
  styler->SetGradient(false);
  Draw(item, out, 60, 22, false);
  EXPECT_EQ(out.PixelColor(0, 0), 0xEDEDEDu);
  EXPECT_EQ(out.PixelColor(17, 21), 0xEDEDEDu);
  EXPECT_EQ(out.PixelColor(18, 0), 0xFCFCFCu);
  EXPECT_EQ(out.PixelColor(59, 21), 0xFCFCFCu);

  styler->SetGradient(true);
  TBitmap shallow(1, 1, pf8bit);
  // The depth found here sticks: the next Draw goes to a deep bitmap but keeps the flat look, so
  // colours are not resolved again for each item. With the gradient, column 30 would stand at 75 %
  // and read 0xFBFBFB.
  styler->ResolveMenuColors(shallow.Canvas());
  Draw(item, out, 60, 22, false);
  EXPECT_EQ(out.PixelColor(30, 0), 0xFCFCFCu);
}

TEST_F(Styler, RightToLeftItemsMirrorTheColumn) {
  // Direction is set on the menu, not the item. The gradient then counts from the right, so column
  // x takes the percentage of 99 - x.
  menu->SetBiDiMode(bdRightToLeft);
  TBitmap out;
  TMenuItem* item = Item("", 7);
  Draw(item, out, 100, 22, false);
  for (int x = 0; x < 100; ++x)
    ASSERT_EQ(out.PixelColor(x, 0), Rgb(WhitenByPercent(0xEDEDED, GradientPercent(99 - x, 18)))) << x;
  // Icon at column.left + (18 - 16) div 2 - 1 = 82.
  EXPECT_EQ(out.PixelColor(82 + 8, 3 + 8), Rgb(WhitenByPercent(0x797979, 30)));
}

TEST_F(Styler, InactiveStylerDrawsNothing) {
  styler->SetActive(false);
  TBitmap out;
  Draw(Item("x"), out, 40, 22, true);
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(out.PixelColor(x, y), kUnpainted);
}

// ---------------------------------------------------------------- switching

TEST_F(Styler, ActiveSwitchesOwnerDrawAndTheHandlers) {
  // Hooks are placed on the items present when Active goes on, so it is off while the items are
  // added.
  styler->SetActive(false);
  TMenuItem* a = Item("a");
  TMenuItem* optOut = Item("&RGB Values");
  optOut->Tag = kZoMyMenuOptOutTag;
  TMenuItem* inner = optOut->AddItem("255,128,0");
  TMenuItem* foreign = Item("foreign");
  bool foreignDrew = false;
  foreign->OnDrawItem = [&](TObject*, TCanvas&, const TRect&, bool) { foreignDrew = true; };
  auto* stored = new TPopupMenu(form);
  stored->SetOwnerDraw(true);
  stored->Items()->AddItem("x");
  auto* empty = new TPopupMenu(form);

  styler->SetActive(true);
  EXPECT_TRUE(menu->OwnerDraw());
  EXPECT_TRUE(styler->Hooks(a));
  EXPECT_FALSE(styler->Hooks(optOut));
  EXPECT_FALSE(optOut->OnDrawItem);
  // Opting out covers the tagged item itself and not the items under it.
  EXPECT_TRUE(styler->Hooks(inner));
  EXPECT_TRUE(styler->Hooks(foreign));  // measured by the styler, drawn by its own
  EXPECT_FALSE(empty->OwnerDraw());     // a menu without items is left alone

  TBitmap scratch(10, 10);
  foreign->OnDrawItem(foreign, scratch.Canvas(), Rect(0, 0, 10, 10), false);
  EXPECT_TRUE(foreignDrew);

  styler->SetActive(false);
  EXPECT_FALSE(menu->OwnerDraw());
  // This menu was owner-drawn before the styler came, and switching off clears that too: the
  // earlier setting is not restored.
  EXPECT_FALSE(stored->OwnerDraw());
  EXPECT_FALSE(a->OnDrawItem || a->OnMeasureItem);
  EXPECT_FALSE(inner->OnDrawItem);
  ASSERT_TRUE(foreign->OnDrawItem);
  EXPECT_FALSE(foreign->OnMeasureItem);
  foreignDrew = false;
  foreign->OnDrawItem(foreign, scratch.Canvas(), Rect(0, 0, 10, 10), false);
  EXPECT_TRUE(foreignDrew);

  // With OverrideOwnerDraw on, the styler replaces the item's own draw handler; switching off then
  // clears it, and the item's own one does not come back.
  styler->SetOverrideOwnerDraw(true);
  styler->SetActive(true);
  EXPECT_TRUE(styler->Hooks(foreign));
  styler->SetActive(false);
  EXPECT_FALSE(foreign->OnDrawItem);  // it was the styler's by then
}

TEST_F(Styler, OptedOutItemsKeepTheStandardLookInAStyledMenu) {
  styler->SetActive(false);
  Item("styled");
  TMenuItem* optOut = Item("standard");
  optOut->Tag = kZoMyMenuOptOutTag;
  styler->SetActive(true);
  TBitmap out;
  std::vector<TRect> rects;
  menu->PaintTo(out, nullptr, &rects);
  EXPECT_EQ(out.PixelColor(rects[0].Left, rects[0].Top), 0xEDEDEDu);
  EXPECT_EQ(out.PixelColor(rects[1].Left, rects[1].Top), Rgb(clMenu));
}

TEST_F(Styler, ControlKindsAndOptedOutFormsAreRespected) {
  styler->SetActive(false);
  Item("a");
  styler->SetZoMyControls(ZoMySet(xcMainMenu));
  styler->SetActive(true);
  EXPECT_FALSE(menu->OwnerDraw());
  styler->SetZoMyControls(ZoMySet(xcPopupMenu));  // re-applied while active
  EXPECT_TRUE(menu->OwnerDraw());
  styler->SetActive(false);
  // The tag on a form keeps out even the styler that lives on that form. It is set while Active is
  // off, ready for the next switch-on.
  form->Tag = kZoMyMenuOptOutTag;
  styler->SetActive(true);
  EXPECT_FALSE(menu->OwnerDraw());
}

TEST(ZoMyMenuLoading, StoredActiveAppliesWhenLoadingEnds) {
  auto* form = new TForm(Application);
  form->BeginLoading();
  auto* menu = new TPopupMenu(form);
  auto* styler = new TZoMyMenu(form);
  // While the form is loading this is just remembered. The item added after it is hooked as well,
  // because the menus are gone through when AfterConstruction ends the loading.
  styler->SetActive(true);
  TMenuItem* item = menu->Items()->AddItem("a");
  EXPECT_FALSE(menu->OwnerDraw());
  form->AfterConstruction();
  EXPECT_TRUE(menu->OwnerDraw());
  EXPECT_TRUE(styler->Hooks(item));
  EXPECT_EQ(TZoMyMenuManager::Instance()->Master(), styler);
  delete form;
  EXPECT_EQ(TZoMyMenuManager::Instance(), nullptr);  // freed with the last styler
}

// ---------------------------------------------------------------- the master

// Runs `drive` on the open menu once it shows.
void WhenShown(std::function<void(QMenu*)> drive) {
  auto* poll = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(poll, &QTimer::timeout, [poll, drive, started] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if ((menu && menu->isVisible()) || started->elapsed() > 10000) {
      poll->stop();
      poll->deleteLater();
      if (menu) drive(menu);
    }
  });
  poll->start(5);
}

void Escape(QMenu* m) {
  QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(m, &e);
}

// A form with a popup menu of two items. There is no destructor: each test deletes the form
// itself, at the moment it needs the window gone.
struct Window {
  TForm* form = nullptr;
  TPopupMenu* menu = nullptr;
  TMenuItem* item = nullptr;
  explicit Window(int tag = 0) {
    form = new TForm(Application);
    form->Tag = tag;
    form->AfterConstruction();
    menu = new TPopupMenu(form);
    item = menu->Items()->AddItem("COLOR 8");
    menu->Items()->AddItem("&Delete Color 8");
  }
};

// The first pixel of the first row of a shown menu.
ColorRef FirstRowPixel(QMenu* m, int dx) {
  QRect r = m->actionGeometry(m->actions().at(0));
  // Reads the top row of the item, which the selection box leaves free, so a highlighted first
  // item gives the same colour.
  QRgb p = m->grab().toImage().pixel(r.left() + dx, r.top());
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST(ZoMyMenuMaster, StylesTheMenusOfAWindowMadeAfterIt) {
  Window picker;
  auto* styler = new TZoMyMenu(picker.form);
  ConfigureAsPicker(*styler);
  ASSERT_EQ(TZoMyMenuManager::Instance()->Master(), styler);
  Window recent;
  Window optedOut(kZoMyMenuOptOutTag);
  EXPECT_FALSE(recent.menu->OwnerDraw());  // taken over when a menu shows

  ColorRef column = 0, far = 0;
  WhenShown([&](QMenu* m) {
    column = FirstRowPixel(m, 0);
    far = FirstRowPixel(m, 60);
    Escape(m);
  });
  recent.menu->Popup(50, 50);
  EXPECT_TRUE(recent.menu->OwnerDraw());
  EXPECT_TRUE(styler->Hooks(recent.item));
  EXPECT_EQ(column, 0xEDEDEDu);
  EXPECT_EQ(far, 0xFEFEFEu);
  EXPECT_FALSE(optedOut.menu->OwnerDraw());
  EXPECT_TRUE(TZoMyMenuManager::Instance()->Serves(recent.form));

  // Switching the master off hands every menu it styles back.
  styler->SetActive(false);
  EXPECT_FALSE(recent.menu->OwnerDraw());
  EXPECT_FALSE(recent.item->OnDrawItem);
  // Forms already open are served again at once, without a menu being shown first.
  styler->SetActive(true);
  EXPECT_TRUE(styler->Hooks(recent.item));

  delete recent.form;
  EXPECT_TRUE(TZoMyMenuManager::Instance()->ServedForms().empty());
  delete optedOut.form;
  delete picker.form;
  EXPECT_EQ(TZoMyMenuManager::Instance(), nullptr);
}

TEST(ZoMyMenuMaster, AWindowWithItsOwnStylerIsNotServed) {
  Window picker, other;
  auto* master = new TZoMyMenu(picker.form);
  ConfigureAsPicker(*master);
  // The other window was open when the master became active and so was served by it; its own
  // styler has to take the menu over from there.
  auto* own = new TZoMyMenu(other.form);
  own->SetActive(true);  // default look, no gradient
  WhenShown(Escape);
  other.menu->Popup(10, 10);
  EXPECT_FALSE(TZoMyMenuManager::Instance()->Serves(other.form));
  EXPECT_TRUE(own->Hooks(other.item));
  EXPECT_FALSE(master->Hooks(other.item));
  delete other.form;
  delete picker.form;
}

TEST(ZoMyMenuMaster, TheNextStylerTakesOverWhenTheMasterGoes) {
  Window picker, second;
  auto* master = new TZoMyMenu(picker.form);
  ConfigureAsPicker(*master);
  ASSERT_TRUE(master->Hooks(second.item));  // served at once: it was open
  // A window that gets a styler of its own is given back to it.
  auto* next = new TZoMyMenu(second.form);
  next->SetActive(true);
  EXPECT_EQ(TZoMyMenuManager::Instance()->Master(), master);
  EXPECT_FALSE(TZoMyMenuManager::Instance()->Serves(second.form));
  EXPECT_TRUE(next->Hooks(second.item));
  EXPECT_FALSE(master->Hooks(second.item));

  Window served;
  WhenShown(Escape);
  served.menu->Popup(10, 10);
  ASSERT_TRUE(master->Hooks(served.item));

  delete picker.form;  // the master goes with its window
  // The handlers on served.item lead into the styler that set them. When the master is destroyed
  // they have to be replaced by the next styler's, or the next showing of that menu would call
  // into freed memory.
  EXPECT_EQ(TZoMyMenuManager::Instance()->Master(), next);
  EXPECT_TRUE(next->Hooks(served.item));  // no handler of the freed styler left
  EXPECT_TRUE(served.menu->OwnerDraw());
  EXPECT_TRUE(next->Hooks(second.item));

  next->SetDisableSubclassing(true);  // hands the role on: nobody is left
  EXPECT_EQ(TZoMyMenuManager::Instance()->Master(), nullptr);
  EXPECT_FALSE(served.item->OnDrawItem);
  EXPECT_FALSE(served.menu->OwnerDraw());
  // Giving up the master role does not end the styler's work on its own form.
  EXPECT_TRUE(next->Hooks(second.item));
  delete served.form;
  delete second.form;
}

TEST(ZoMyMenuMaster, AutoDetectStylesMenusAddedLater) {
  Window picker;
  auto* styler = new TZoMyMenu(picker.form);
  ConfigureAsPicker(*styler);
  auto* later = new TPopupMenu(picker.form);
  TMenuItem* item = later->Items()->AddItem("Save as &QCS Color Scheme");
  EXPECT_FALSE(later->OwnerDraw());
  WhenShown(Escape);
  later->Popup(10, 10);
  EXPECT_TRUE(styler->Hooks(item));

  // Without AutoDetect a menu created after the styler went active is not picked up when it shows.
  styler->SetAutoDetect(false);
  auto* unseen = new TPopupMenu(picker.form);
  unseen->Items()->AddItem("x");
  WhenShown(Escape);
  unseen->Popup(10, 10);
  EXPECT_FALSE(unseen->OwnerDraw());
  delete picker.form;
}

}  // namespace
