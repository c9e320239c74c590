// The gradient panel: its borders, fills, grid and caption painted into a
// bitmap, its setters' repaint rules on a form, enabling, mouse crossing,
// the frame controller and the old stored properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostControl.h"
#include "RasterArt.h"
#include "platform/classlib/Forms.h"
#include "toolkit/ZoPanel.h"

namespace {

// Colours are 0x00BBGGRR, so kGrid below is pure red. The seven colours in the legend differ from
// one another; two equal ones would make a letter in the pictures ambiguous.
constexpr ColorRef kParent = 0x00336699;
constexpr ColorRef kFill = 0x00FFFFFF;
constexpr ColorRef kBorder = 0x00C0C0C0;
constexpr ColorRef kFlat = 0x00C5C5C5;
// The step of 30 is taken on a lightness scale of 0 to 240, not on the byte: 0xC5 is 197, about
// 185 on that scale; 185 + 30 = 215, which scales back to 228, 0xE4. Adding 30 to the byte would
// give 0xE3.
constexpr ColorRef kFrame = 0x00E4E4E4;  // kFlat lightened by 30
constexpr ColorRef kLight = 0x00FBFBFB;
constexpr ColorRef kDark = 0x00101010;
constexpr ColorRef kGrid = 0x000000FF;

const TLegend kPanel{{'p', kParent}, {'c', kFill}, {'b', kBorder}, {'e', kFrame},
                     {'h', kLight},  {'s', kDark}, {'g', kGrid}};

// One panel in a host with a 2-pixel margin, painted into a bitmap.
struct TScene {
  // Declared before the panel, so the panel is destroyed first, while its parent still exists.
  THost host{nullptr};
  TZoPanel panel{nullptr};
  TBitmap bitmap;
  // The host is 4 pixels larger each way and the panel sits at (2, 2): a 6 by 5 panel gets a 10 by
  // 9 host with 2 pixels free on every side.
  TScene(int w, int h) {
    host.SetBounds(0, 0, w + 4, h + 4);
    host.SetColor(kParent);
    panel.SetParent(&host);
    panel.SetBounds(2, 2, w, h);
    panel.SetColor(kFill);
    // The constructor's style is vsWinXP. The classic style gives the single fill colour and the
    // own border colours that the pictures count on.
    panel.SetVisualStyle(vsClassic);
    panel.SetBorderColor(kBorder);
    panel.SetFlatColor(kFlat);
  }
  // Paints the host and then the panel inside it. The bitmap takes the host's size on each call,
  // so a test can paint repeatedly after changing settings.
  void Paint() {
    bitmap.SetSize(host.Width(), host.Height());
    TCanvas canvas(bitmap.View24(), {0, 0}, host.ClientRect());
    host.PaintTree(canvas);
  }
  // Repaints before reading, so setters called since the last picture are included. The crop to
  // the panel's bounds leaves the host's margin out of the art.
  std::string Picture(const TLegend& legend = kPanel) {
    Paint();
    return ArtOf(bitmap, legend, panel.BoundsRect());
  }
  // Takes panel coordinates and adds the 2-pixel margin. It reads the bitmap as last painted, so
  // Paint must come first.
  int Grey(int x, int y) const { return GreyAt(bitmap, 2 + x, 2 + y); }
};

// ---------------------------------------------------------------- borders

TEST(PanelBorders, FlatStylesUseTheShiftedFlatColour) {
  // Flat colour 0xC5C5C5 with the default adjustment 30 frames in 0xE4E4E4.
  TScene s(6, 5);
  s.panel.SetBorderOuter(fsFlat);
  // clang-format off
  EXPECT_EQ(s.Picture(), Art({"eeeeee",
                              "ecccce",
                              "ecccce",
                              "ecccce",
                              "eeeeee"}));
  // clang-format on
  s.panel.SetBorderOuter(fsFlatBold);
  // clang-format off
  EXPECT_EQ(s.Picture(), Art({"eeeeee",
                              "eeeeee",
                              "eeccee",
                              "eeeeee",
                              "eeeeee"}));
  // clang-format on
}

// Three pixels at each corner stay in the parent's colour: two in the outermost row and one in the
// next. The fill reaches right up to the curved frame.
TEST(PanelBorders, RoundedKeepsTheParentInItsCorners) {
  TScene s(8, 7);
  s.panel.SetBorderOuter(fsFlatRounded);
  // clang-format off
  EXPECT_EQ(s.Picture(), Art({"ppeeeepp",
                              "peccccep",
                              "ecccccce",
                              "ecccccce",
                              "ecccccce",
                              "peccccep",
                              "ppeeeepp"}));
  // clang-format on
}

// The rounded style takes 2 pixels and the band 1, so the fill starts at 3 and only 8 - 2 * 3 = 2
// columns and rows of it are left. What lies between frame and fill, including the space inside
// the curves, gets the border colour.
TEST(PanelBorders, RoundedWithABorderBandUsesTheBorderColourUnderTheCorners) {
  TScene s(8, 8);
  s.panel.SetBorderOuter(fsFlatRounded);
  s.panel.SetBorderWidth(1);
  // clang-format off
  EXPECT_EQ(s.Picture(), Art({"ppeeeepp",
                              "pebbbbep",
                              "ebbbbbbe",
                              "ebbccbbe",
                              "ebbccbbe",
                              "ebbbbbbe",
                              "pebbbbep",
                              "ppeeeepp"}));
  // clang-format on
}

TEST(PanelBorders, TransparentShowsTheParentInsideItsFrame) {
  TScene s(6, 5);
  s.panel.SetBorderOuter(fsFlat);
  s.panel.SetVisualStyle(vsGradient);
  s.panel.SetGradientColorStyle(gcsCustom);  // keeps the panel's own flat colour
  // From here neither the gradient nor the plain fill is painted, while the frame still is.
  s.panel.SetTransparent(true);
  // clang-format off
  EXPECT_EQ(s.Picture(), Art({"eeeeee",
                              "eppppe",
                              "eppppe",
                              "eppppe",
                              "eeeeee"}));
  // clang-format on
  // Rounded and transparent: only the frame and its corners' parent colour.
  s.panel.SetBorderOuter(fsFlatRounded);
  // clang-format off
  EXPECT_EQ(s.Picture(), Art({"ppeepp",
                              "peppep",
                              "eppppe",
                              "peppep",
                              "ppeepp"}));
  // clang-format on
}

// Each of the three layers is one pixel here, which leaves the 2 by 2 fill at (3, 3). In the inner
// border the shadow runs along the top and left, and the highlight owns the top right and bottom
// left corners. The true passed to ShrinkByBorders below counts the band in.
TEST(PanelBorders, OuterBandsInnerInThatOrder) {
  TScene s(8, 8);
  s.panel.SetBorderOuter(fsFlat);
  s.panel.SetBorderWidth(1);
  s.panel.SetBorderInner(fsStatus);
  s.panel.SetBorderShadow(kDark);
  s.panel.SetBorderHighlight(kLight);
  // clang-format off
  EXPECT_EQ(s.Picture(), Art({"eeeeeeee",
                              "ebbbbbbe",
                              "ebssshbe",
                              "ebscchbe",
                              "ebscchbe",
                              "ebhhhhbe",
                              "ebbbbbbe",
                              "eeeeeeee"}));
  // clang-format on
  EXPECT_EQ(s.panel.ShrinkByBorders(s.panel.FullControlRect(), true), (TRect{3, 3, 5, 5}));
}
// Both borders have a style set, so it is the empty set of sides alone that removes their lines
// and their inset.
TEST(PanelBorders, NoSidesDrawNoBorderAndTakeNoRoom) {
  TScene s(5, 4);
  s.panel.SetBorderOuter(fsFlatBold);
  s.panel.SetBorderInner(fsRaised);
  s.panel.SetBorderSides(kNoSides);
  // clang-format off
  EXPECT_EQ(s.Picture(), Art({"ccccc",
                              "ccccc",
                              "ccccc",
                              "ccccc"}));
  // clang-format on
  EXPECT_EQ(s.panel.ShrinkByBorders(s.panel.FullControlRect(), false), s.panel.FullControlRect());
  // Alignment has to use the same inset as painting: with no sides, a client-aligned child gets
  // the full 5 by 4 area.
  THost child(nullptr);
  child.Align = alClient;
  child.SetParent(&s.panel);
  s.panel.Realign();
  EXPECT_EQ(child.BoundsRect(), (TRect{0, 0, 5, 4}));
}

TEST(PanelBorders, ShrinkByBordersPerStyle) {
  TZoPanel p(nullptr);
  p.SetBounds(0, 0, 20, 20);
  // Some styles are as thick as the bevel width: fsStatus takes 1 pixel at the default width in
  // the test above, but 3 here. fsFlat stays at 1 and fsFlatBold at 2 whatever the bevel.
  p.SetBevelWidth(3);
  struct TCase {
    TFrameStyleEx outer, inner;
    int inset;
  } cases[] = {{fsNone, fsNone, 0},     {fsFlat, fsNone, 1},          {fsStatus, fsNone, 3},   {fsPopup, fsFlat, 4},
               {fsFlatBold, fsNone, 2}, {fsFlatRounded, fsGroove, 4}, {fsRaised, fsLowered, 4}};
  // The insets of the outer and inner styles add up, as in fsPopup 3 + fsFlat 1 = 4. Both styles
  // are set in each round, so nothing carries over from the case before.
  for (const TCase& c : cases) {
    p.SetBorderOuter(c.outer);
    p.SetBorderInner(c.inner);
    EXPECT_EQ(p.ShrinkByBorders({0, 0, 20, 20}, false), (TRect{c.inset, c.inset, 20 - c.inset, 20 - c.inset}))
        << c.outer << "/" << c.inner;
  }
  // The panel still has the last case's fsRaised and fsLowered, 2 pixels each. The left edge
  // therefore becomes 2 + 4 = 6, while the others move in by the band's 2 alone.
  p.SetBorderWidth(2);
  p.SetBorderSides(SideBit(sdLeft));
  // The band width comes off all four sides, the styles only off the left.
  EXPECT_EQ(p.ShrinkByBorders({0, 0, 20, 20}, true), (TRect{2 + 4, 2, 18, 18}));
}

// Row i of n is already (i + 1) / n of the way to the stop colour. With 4 rows the greys are 255
// less 63.75, 127.5, 191.25 and 255, cut to 191, 127, 63 and 0. The pure start colour is not seen,
// but the last row is exactly the stop colour.
TEST(PanelFill, GradientFourRowsFromWhiteToBlack) {
  TScene s(3, 4);
  s.panel.SetBorderOuter(fsNone);
  s.panel.SetVisualStyle(vsGradient);
  s.panel.SetGradientColorStyle(gcsCustom);
  s.panel.SetGradientColorStart(clWhite);
  s.panel.SetGradientColorStop(clBlack);
  s.Paint();
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(s.Grey(x, 0), 191);
    EXPECT_EQ(s.Grey(x, 1), 127);
    EXPECT_EQ(s.Grey(x, 2), 63);
    EXPECT_EQ(s.Grey(x, 3), 0);
  }
  // A single row is first and last at once, 1 / 1 of the way, so it takes the stop colour.
  s.panel.SetBounds(2, 2, 3, 1);
  s.Paint();
  EXPECT_EQ(s.Grey(1, 0), 0);
}

TEST(PanelFill, SchemeStylesTakeTheSchemeFrameAndGradient) {
  // gcsSystem gradient: frame = shadow lightened by 30 without the panel's
  // adjustment; fill from window white to button face darkened by 10.
  TScene s(4, 6);
  s.panel.SetBorderOuter(fsFlat);
  s.panel.SetVisualStyle(vsGradient);
  s.Paint();
  // The scheme's shadow is 0x80, 120 on the 240 scale; 120 + 30 = 150 scales back to 159, 0x9F.
  // Two opposite corners are read to show the frame goes all the way round.
  EXPECT_EQ(s.Grey(0, 0), 0x9F);
  EXPECT_EQ(s.Grey(3, 5), 0x9F);
  // PixelColor takes bitmap coordinates, unlike Grey: (3, 6) is panel pixel (1, 4), the last row
  // above the bottom frame line.
  EXPECT_EQ(s.bitmap.PixelColor(3, 6), RGB(203, 198, 188));  // bottom client row: the stop colour
  // A custom style keeps the panel's own flat colour and adjustment.
  s.panel.SetGradientColorStyle(gcsCustom);
  s.Paint();
  // Bitmap pixel (2, 2) is the panel's top left corner, the same one that was 0x9F before the
  // change.
  EXPECT_EQ(s.bitmap.PixelColor(2, 2), kFrame);
}

TEST(PanelFill, PaintClientAreaOffLeavesTheParent) {
  TScene s(4, 3);
  s.panel.SetBorderOuter(fsNone);
  // The border is off as well, so the panel draws nothing and the host's own paint must come
  // through unharmed.
  s.panel.SetPaintClientArea(false);
  EXPECT_EQ(s.Picture(), Art({"pppp", "pppp", "pppp"}));
}

// Lines lie on the last pixel of each cell: with a spacing of 3 that is 2 and 5, and the next one,
// 8, falls outside the 7 pixels. Dots mark only the crossings. Dotted lines light odd positions
// along their length, so (2, 2) stays blank, while (2, 5) is lit by the vertical line and (5, 2)
// by the horizontal one.
TEST(PanelGrid, DotsDottedAndSolidLines) {
  struct TCase {
    TZoGridStyle style;
    std::vector<std::string> art;
  } cases[] = {
      {gsDots, {"ccccccc", "ccccccc", "ccgccgc", "ccccccc", "ccccccc", "ccgccgc", "ccccccc"}},
      {gsDottedLines, {"ccccccc", "ccgccgc", "cgcgcgc", "ccgccgc", "ccccccc", "cgggcgc", "ccccccc"}},
      {gsSolidLines, {"ccgccgc", "ccgccgc", "ggggggg", "ccgccgc", "ccgccgc", "ggggggg", "ccgccgc"}},
  };
  for (const TCase& c : cases) {
    TScene s(7, 7);
    s.panel.SetBorderOuter(fsNone);
    s.panel.SetShowGrid(true);
    s.panel.SetGridColor(kGrid);
    s.panel.SetGridXSize(3);
    s.panel.SetGridYSize(3);
    s.panel.SetGridStyle(c.style);
    EXPECT_EQ(s.Picture(), Art(c.art)) << "style " << c.style;
  }
  // A spacing of 0 is accepted by the setter; painting must still come to an end and leave the
  // plain fill.
  TScene none(7, 7);
  none.panel.SetBorderOuter(fsNone);
  none.panel.SetShowGrid(true);
  none.panel.SetGridXSize(0);
  none.panel.SetGridStyle(gsSolidLines);
  EXPECT_EQ(none.Picture(), Art({"ccccccc", "ccccccc", "ccccccc", "ccccccc", "ccccccc", "ccccccc", "ccccccc"}));
}

TEST(PanelPaint, AdjustmentOutOfRangeFailsWhenPainting) {
  TScene s(4, 4);
  s.panel.SetBorderOuter(fsNone);
  // The setter stores the value unchecked and the range check comes with the paint. It fires even
  // here, where fsNone leaves no frame to colour.
  EXPECT_NO_THROW(s.panel.SetFlatColorAdjustment(256));
  EXPECT_EQ(s.panel.FlatColorAdjustment(), 256);
  EXPECT_THROW(s.Paint(), ERangeError);
  // The same scene is painted again, so a paint that threw must not keep the panel from painting
  // once the value is back in range.
  s.panel.SetFlatColorAdjustment(-255);
  EXPECT_NO_THROW(s.Paint());
}

// The handler runs after the panel's own drawing, or its pixel would be covered by the fill.
// Canvas() is set only for the length of the paint: it is valid inside the handler and null again
// afterwards.
TEST(PanelPaint, OnPaintComesLastWithTheCanvas) {
  TScene s(4, 4);
  s.panel.SetBorderOuter(fsNone);
  int calls = 0;
  s.panel.OnPaint = [&](TObject* sender) {
    ++calls;
    EXPECT_EQ(sender, &s.panel);
    ASSERT_NE(s.panel.Canvas(), nullptr);
    // The canvas is in panel coordinates, so this is the second pixel of the second row, not a
    // position in the host.
    s.panel.Canvas()->SetPixel(1, 1, kGrid);  // drawn over the fill
  };
  EXPECT_EQ(s.Picture(), Art({"cccc", "cgcc", "cccc", "cccc"}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.panel.Canvas(), nullptr);
}
// ---------------------------------------------------------------- caption

struct TInk {
  // Panel rows, both inclusive; both are -1 when no ink was found.
  int first;
  int last;
};

// The rows that hold any pixel other than the fill.
TInk InkRows(TScene& s) {
  // Reads the last painted bitmap without repainting. It works only on a panel filled with kFill
  // and without a border, since any other colour counts as ink.
  int first = -1, last = -1;
  for (int y = 0; y < s.panel.Height(); ++y)
    for (int x = 0; x < s.panel.Width(); ++x)
      if (s.bitmap.PixelColor(2 + x, 2 + y) != kFill) {
        if (first < 0) first = y;
        last = y;
      }
  return {first, last};
}

TEST(PanelCaption, VerticalPlacement) {
  TScene s(40, 60);
  s.panel.SetBorderOuter(fsNone);
  s.panel.SetCaption("Hg");
  s.panel.Font().Height = -12;
  s.panel.Font().Color = clBlack;
  // The font height of -12 is not the height of a text line, so the expected positions are worked
  // out from the measured cell.
  int cellHeight = MeasureText(s.panel.Font(), "Hg").cy;
  s.panel.SetAlignmentVertical(avTop);
  s.Paint();
  // The top position serves as the reference. Blank rows above the glyphs in the cell shift all
  // three placements alike, so they cancel out in the differences below.
  auto top = InkRows(s);
  s.panel.SetAlignmentVertical(avCenter);
  s.Paint();
  auto centre = InkRows(s);
  s.panel.SetAlignmentVertical(avBottom);
  s.Paint();
  auto bottom = InkRows(s);
  // Stops here if no text was painted at all: InkRows would give -1 each time and the differences
  // would mean nothing.
  ASSERT_GE(top.first, 0);
  EXPECT_LT(top.last, cellHeight);
  // Centred: top = (0 + 60 - h) div 2; at the bottom: top = 60 - h - 1.
  EXPECT_EQ(centre.first - top.first, (60 - cellHeight) / 2);
  EXPECT_EQ(bottom.first - top.first, 60 - cellHeight - 1);
  // The vertical margin moves the text down by that much.
  s.panel.SetAlignmentVertical(avTop);
  s.panel.SetTextMarginVertical(5);
  s.Paint();
  EXPECT_EQ(InkRows(s).first, top.first + 5);
}

TEST(PanelCaption, DisabledTextIsEngraved) {
  TScene s(40, 30);
  s.panel.SetBorderOuter(fsNone);
  // On the scene's usual white fill the white highlight could not be told from the background; on
  // black both colours of the engraving stand out.
  s.panel.SetColor(clBlack);
  s.panel.SetCaption("MW");
  // Exact colours are looked for, so the letters are large and bold to give strokes with solid
  // pixels.
  s.panel.Font().Height = -20;
  s.panel.Font().Style = fsBold;
  s.panel.SetEnabled(false);
  s.Paint();
  bool highlight = false, shadow = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // One hit of each colour is enough; where the two copies of the text overlap, the shadow
      // hides the highlight.
      ColorRef c = s.bitmap.PixelColor(2 + x, 2 + y);
      highlight |= c == 0x00FFFFFF;  // clBtnHighlight, one pixel right and down
      shadow |= c == 0x00808080;     // clBtnShadow on top
    }
  EXPECT_TRUE(highlight);
  EXPECT_TRUE(shadow);
}

// ---------------------------------------------------------------- enabling

TEST(PanelEnabling, DisablingRemembersAndEnablingRestores) {
  TZoPanel panel(nullptr);
  THost a(nullptr), b(nullptr), c(nullptr);
  // The order of parenting matters: the record lists the children in this order, and the entries
  // are checked by index.
  for (THost* h : {&a, &b, &c}) h->SetParent(&panel);
  b.SetEnabled(false);
  panel.SetEnabled(false);
  EXPECT_FALSE(a.Enabled());
  EXPECT_FALSE(b.Enabled());
  EXPECT_FALSE(c.Enabled());
  // Each entry pairs a child with its former state, "1" for enabled and "0" for disabled.
  ASSERT_EQ(panel.RememberedEnabled().size(), 3u);
  EXPECT_EQ(panel.RememberedEnabled()[0], std::make_pair(std::string("1"), static_cast<TControl*>(&a)));
  EXPECT_EQ(panel.RememberedEnabled()[1], std::make_pair(std::string("0"), static_cast<TControl*>(&b)));
  // A child that arrives while the panel is disabled is not in the list.
  THost late(nullptr);
  // Disabled by its own setting before it joins. With no entry to restore from, it is switched on
  // with the panel, unlike b, whose entry says "0".
  late.SetEnabled(false);
  late.SetParent(&panel);
  panel.SetEnabled(true);
  EXPECT_TRUE(a.Enabled());
  EXPECT_FALSE(b.Enabled());  // was already disabled: stays so
  EXPECT_TRUE(c.Enabled());
  EXPECT_TRUE(late.Enabled());
  // Disabling again takes a fresh record.
  panel.SetEnabled(false);
  // Four children give four entries. A record that was added to rather than replaced would hold 3
  // + 4 = 7.
  EXPECT_EQ(panel.RememberedEnabled().size(), 4u);
}

// ---------------------------------------------------------------- mouse

TEST(PanelMouse, EnterAndLeaveReachTheAncestorPanelsFirst) {
  std::vector<std::string> log;
  TZoPanel outer(nullptr), inner(nullptr);
  // A plain control stands between the two panels, so the search for ancestor panels has to go on
  // past parents that are not panels.
  THost middle(nullptr);
  outer.SetName("outer");
  inner.SetName("inner");
  middle.SetParent(&outer);
  inner.SetParent(&middle);
  for (TZoPanel* p : {&outer, &inner}) {
    p->OnMouseEnter = [&log](TObject* o) { log.push_back("enter " + static_cast<TZoPanel*>(o)->Name()); };
    p->OnMouseLeave = [&log](TObject* o) { log.push_back("leave " + static_cast<TZoPanel*>(o)->Name()); };
  }
  // The ancestors are told first on leaving too, not in reverse. The last call, on the outer
  // panel, shows that the news goes upwards only: the inner one logs nothing.
  inner.MouseEnter();
  inner.MouseLeave();
  outer.MouseEnter();
  EXPECT_EQ(log, (std::vector<std::string>{"enter outer", "enter inner", "leave outer", "leave inner", "enter outer"}));
}

// ---------------------------------------------------------------- frame controller

TEST(PanelFrameController, AppliesTheSelectedSettingsWhenVisible) {
  TZoFrameController fc(nullptr);
  TZoPanel panel(nullptr);
  // Attaching registers the panel with the controller at once, even though no settings are passed
  // on yet.
  panel.SetFrameController(&fc);
  EXPECT_EQ(fc.ControlCount(), 1);
  EXPECT_EQ(panel.BorderOuter(), fsRaised);  // FrameVisible is off: nothing taken
  // Turning visibility on pushes the settings to the attached panel straight away, with no further
  // call on the panel.
  fc.SetFrameVisible(true);
  EXPECT_EQ(panel.BorderOuter(), fsFlat);
  EXPECT_EQ(panel.FlatColor(), clBtnShadow);
  EXPECT_EQ(panel.FlatColorAdjustment(), 0);
  EXPECT_EQ(panel.Color(), clWindow);
  EXPECT_EQ(panel.BorderHighlight(), clWhite);   // white lightened stays white
  // That 190 is on the 240 scale: 190 * 255 / 240 = 201.9, rounded to 202, which is 0xCA in each
  // channel.
  EXPECT_EQ(panel.BorderShadow(), 0x00CACACAu);  // lightness 240 - 50 = 190
  // Without the colour bit the panel keeps its colour.
  panel.SetFrameControllerNotifications(kAllFrameControllerNotifications & ~NotificationBit(fcpColor));
  panel.SetColor(clRed);
  // A change on the controller passes its settings on again. The new style arrives, but the red
  // set just before survives because the colour bit is cleared.
  fc.SetFrameStyle(fsGroove);
  EXPECT_EQ(panel.BorderOuter(), fsGroove);
  EXPECT_EQ(panel.Color(), clRed);
}

// Panel and controller point at each other, so whichever is destroyed first has to undo the link
// in the other. Otherwise the survivor would keep a pointer to freed memory.
TEST(PanelFrameController, EitherSideMayGoFirst) {
  auto* fc = new TZoFrameController(nullptr);
  TZoPanel panel(nullptr);
  panel.SetFrameController(fc);
  delete fc;
  EXPECT_EQ(panel.FrameController(), nullptr);

  TZoFrameController keeper(nullptr);
  auto* p = new TZoPanel(nullptr);
  p->SetFrameController(&keeper);
  delete p;
  EXPECT_EQ(keeper.ControlCount(), 0);
  TZoPanel q(nullptr);
  q.SetFrameController(&keeper);
  // Assigning null must sign the panel off just as its destructor does.
  q.SetFrameController(nullptr);
  EXPECT_EQ(keeper.ControlCount(), 0);
}

// ---------------------------------------------------------------- stored data, bounds, names

TEST(PanelStoredData, OldPropertiesAreSkippedOrTranslated) {
  TZoPanel panel(nullptr);
  TFiler filer;
  panel.DefineProperties(filer);
  // The stored set names only left and top, yet BorderSides stays at all sides: the value is read
  // and dropped. The reader must still end up past the closing vaNull, or whatever follows in the
  // stream would be read from the wrong place.
  TReader sides({{vaList, ""}, {vaIdent, "sdLeft"}, {vaIdent, "sdTop"}, {vaNull, ""}});
  ASSERT_TRUE(filer.ReadProperty("FrameSides", sides));
  EXPECT_TRUE(sides.AtEnd());
  EXPECT_EQ(panel.BorderSides(), kAllSides);
  TReader theme({{vaTrue, ""}});
  ASSERT_TRUE(filer.ReadProperty("ThemeAware", theme));
  EXPECT_TRUE(theme.AtEnd());
  // False leaves the constructor's vsWinXP as it is; only true is translated, into vsGradient.
  TReader noGradients({{vaFalse, ""}});
  filer.ReadProperty("UseGradients", noGradients);
  EXPECT_EQ(panel.VisualStyle(), vsWinXP);
  TReader gradients({{vaTrue, ""}});
  filer.ReadProperty("UseGradients", gradients);
  EXPECT_EQ(panel.VisualStyle(), vsGradient);
  EXPECT_FALSE(filer.Defines("Bevel"));
}

// When the size changes, the edge the panel is aligned to is held. The bottom stays at 50 + 30 =
// 80, so a height of 20 puts the top at 60; the right stays at 40 + 60 = 100, so a width of 50
// puts the left at 50.
TEST(PanelBounds, AlignedEdgesStayPut) {
  TZoPanel bottom(nullptr), right(nullptr);
  bottom.SetBounds(0, 50, 100, 30);
  // Set after the first SetBounds, so those bounds are the starting point and the next call is the
  // first to be adjusted.
  bottom.Align = alBottom;
  bottom.SetBounds(0, 50, 100, 20);
  EXPECT_EQ(bottom.BoundsRect(), (TRect{0, 60, 100, 80}));
  right.SetBounds(40, 0, 60, 10);
  right.Align = alRight;
  right.SetBounds(40, 0, 50, 10);
  EXPECT_EQ(right.BoundsRect(), (TRect{50, 0, 100, 10}));
}

// The inset is 2 for fsFlatBold plus 1 for the band, leaving 3 to 37 across and 3 to 27 down. The
// top child keeps its height of 4 and takes rows 3 to 7; the client child gets the rest.
TEST(PanelBounds, AlignedChildrenSitInsideBordersAndBand) {
  TZoPanel panel(nullptr);
  panel.SetBounds(0, 0, 40, 30);
  panel.SetBorderOuter(fsFlatBold);
  panel.SetBorderWidth(1);
  THost top(nullptr), client(nullptr);
  top.SetBounds(0, 0, 5, 4);
  top.Align = alTop;
  client.Align = alClient;
  top.SetParent(&panel);
  client.SetParent(&panel);
  panel.Realign();
  EXPECT_EQ(top.BoundsRect(), (TRect{3, 3, 37, 7}));
  EXPECT_EQ(client.BoundsRect(), (TRect{3, 7, 37, 27}));
  // The inset falls to 1 + 1 = 2, so the top child moves up and grows wider without a call to
  // Realign.
  panel.SetBorderOuter(fsFlat);  // re-aligns by itself
  EXPECT_EQ(top.BoundsRect(), (TRect{2, 2, 38, 6}));
}

// Values pass through as plain integers, with booleans as 0 or 1 and enumerations by their
// ordinal.
TEST(PanelPublished, PropertiesByName) {
  TZoPanel panel(nullptr);
  EXPECT_EQ(GetOrdProp(&panel, "Transparent"), 0);
  EXPECT_TRUE(SetOrdProp(&panel, "Transparent", 1));
  EXPECT_TRUE(panel.Transparent());
  EXPECT_TRUE(SetOrdProp(&panel, "BorderOuter", fsGroove));
  EXPECT_EQ(panel.BorderOuter(), fsGroove);
  EXPECT_EQ(GetOrdProp(&panel, "GridXSize"), 8);
  EXPECT_FALSE(IsPublishedProp(&panel, "Bevel"));
  // The custom panel publishes nothing.
  TZoCustomPanel custom(nullptr);
  EXPECT_FALSE(IsPublishedProp(&custom, "Transparent"));
}

// Other tests build on these values: they switch off fsRaised when they want no border, and kFrame
// relies on the adjustment of 30.
TEST(PanelDefaults, AsConstructed) {
  TZoPanel p(nullptr);
  EXPECT_EQ(p.BorderOuter(), fsRaised);
  EXPECT_EQ(p.BorderInner(), fsNone);
  EXPECT_EQ(p.BorderSides(), kAllSides);
  EXPECT_EQ(p.BorderColor(), clBtnFace);
  EXPECT_EQ(p.FlatColor(), clBtnShadow);
  EXPECT_EQ(p.FlatColorAdjustment(), 30);
  EXPECT_EQ(p.Color(), clBtnFace);
  EXPECT_EQ(p.VisualStyle(), vsWinXP);
  EXPECT_EQ(p.GradientColorStyle(), gcsSystem);
  EXPECT_EQ(p.GradientColorStart(), clWhite);
  EXPECT_EQ(p.GradientColorStop(), clBtnFace);
  EXPECT_EQ(p.GradientDirection(), gdHorizontalEnd);
  EXPECT_EQ(p.Alignment(), taCenter);
  EXPECT_EQ(p.AlignmentVertical(), avCenter);
  EXPECT_TRUE(p.WordWrap());
  EXPECT_TRUE(p.PaintClientArea());
  EXPECT_FALSE(p.Transparent());
  EXPECT_EQ(p.Caption(), "");
  EXPECT_EQ(p.EdgeInvalidationSize(), (TPoint{1, 1}));
}
// ---------------------------------------------------------------- repainting on a form

// A form with one panel that counts its paints.
struct TFormScene {
  TForm form{nullptr};
  TZoPanel* panel;
  int paints = 0;
  TFormScene() {
    form.SetBounds(0, 0, 60, 40);
    // The form is the owner and frees the panel, so the scene has no destructor of its own.
    panel = new TZoPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(5, 5, 30, 20);
    // The handler holds the scene's address, so a scene must stay where it was built and not be
    // copied.
    panel->OnPaint = [this](TObject*) { ++paints; };
    // Uses up the first paint, so that later counts come only from what a test changes.
    Settle();
  }
  // Paints what is pending; returns how often the panel painted.
  int Settle() {
    // The count starts afresh on each call. Paints that happened before the call are dropped from
    // the result.
    paints = 0;
    form.Raster();
    return paints;
  }
};

// The values must differ from the constructor's defaults, or the first half of the check would see
// no change. A repaint is expected even where the setting does not show yet, as with GridColor
// while the grid is off.
TEST(PanelRepaint, EverySetterRepaintsOnChangeOnly) {
  struct TCase {
    const char* name;
    std::function<void(TZoPanel&)> set;
  } cases[] = {
      {"AlignmentVertical", [](TZoPanel& p) { p.SetAlignmentVertical(avBottom); }},
      {"BorderColor", [](TZoPanel& p) { p.SetBorderColor(clRed); }},
      {"BorderInner", [](TZoPanel& p) { p.SetBorderInner(fsFlat); }},
      {"BorderOuter", [](TZoPanel& p) { p.SetBorderOuter(fsFlat); }},
      {"BorderSides", [](TZoPanel& p) { p.SetBorderSides(SideBit(sdTop)); }},
      {"BorderHighlight", [](TZoPanel& p) { p.SetBorderHighlight(clRed); }},
      {"BorderShadow", [](TZoPanel& p) { p.SetBorderShadow(clRed); }},
      {"BorderWidth", [](TZoPanel& p) { p.SetBorderWidth(2); }},
      {"FlatColor", [](TZoPanel& p) { p.SetFlatColor(clRed); }},
      {"FlatColorAdjustment", [](TZoPanel& p) { p.SetFlatColorAdjustment(-10); }},
      {"GradientColorStyle", [](TZoPanel& p) { p.SetGradientColorStyle(gcsCustom); }},
      {"GradientColorStart", [](TZoPanel& p) { p.SetGradientColorStart(clRed); }},
      {"GradientColorStop", [](TZoPanel& p) { p.SetGradientColorStop(clRed); }},
      {"GradientDirection", [](TZoPanel& p) { p.SetGradientDirection(gdSquareBox); }},
      {"GridColor", [](TZoPanel& p) { p.SetGridColor(clRed); }},
      {"GridStyle", [](TZoPanel& p) { p.SetGridStyle(gsSolidLines); }},
      {"GridXSize", [](TZoPanel& p) { p.SetGridXSize(4); }},
      {"GridYSize", [](TZoPanel& p) { p.SetGridYSize(4); }},
      {"PaintClientArea", [](TZoPanel& p) { p.SetPaintClientArea(false); }},
      {"ShowGrid", [](TZoPanel& p) { p.SetShowGrid(true); }},
      {"Transparent", [](TZoPanel& p) { p.SetTransparent(true); }},
      {"TextMargin", [](TZoPanel& p) { p.SetTextMargin(3); }},
      {"TextMarginVertical", [](TZoPanel& p) { p.SetTextMarginVertical(3); }},
      {"WordWrap", [](TZoPanel& p) { p.SetWordWrap(false); }},
      {"VisualStyle", [](TZoPanel& p) { p.SetVisualStyle(vsGradient); }},
      {"Color", [](TZoPanel& p) { p.SetColor(clRed); }},
      {"Alignment", [](TZoPanel& p) { p.SetAlignment(taLeftJustify); }},
  };
  // A fresh scene for each case keeps one setter's change from affecting the next. The second call
  // with the same value has to leave nothing pending.
  for (const TCase& c : cases) {
    TFormScene s;
    c.set(*s.panel);
    EXPECT_EQ(s.Settle(), 1) << c.name << " changed";
    c.set(*s.panel);
    EXPECT_EQ(s.Settle(), 0) << c.name << " set to the same value";
  }
}

TEST(PanelRepaint, NothingIsAppliedWhileLoading) {
  TFormScene s;
  s.panel->BeginLoading();
  s.panel->SetBorderOuter(fsFlat);
  s.panel->SetColor(clRed);
  s.panel->SetTransparent(true);
  EXPECT_EQ(s.Settle(), 0);
  // The value itself is stored during loading; only the repaint is held back.
  EXPECT_EQ(s.panel->BorderOuter(), fsFlat);
  s.panel->EndLoading();
}

TEST(PanelRepaint, EnablingRepaintsAtOnce) {
  TFormScene s;
  s.panel->SetEnabled(false);
  // Reads the counter directly, because Settle would reset it and could not tell an immediate
  // paint from a pending one.
  EXPECT_GE(s.paints, 1);  // painted before the call returned
}

TEST(PanelRepaint, TransparentChildrenAreInvalidatedAlone) {
  TFormScene s;
  s.panel->SetBounds(0, 0, 60, 40);
  TZoPanel* glass = new TZoPanel(&s.form);
  TZoPanel* solid = new TZoPanel(&s.form);
  glass->SetParent(s.panel);
  solid->SetParent(s.panel);
  // The two children do not overlap, so invalidating one cannot repaint the other by way of a
  // shared area.
  glass->SetBounds(2, 2, 10, 10);
  solid->SetBounds(20, 2, 10, 10);
  glass->SetTransparent(true);
  int glassPaints = 0, solidPaints = 0;
  glass->OnPaint = [&](TObject*) { ++glassPaints; };
  solid->OnPaint = [&](TObject*) { ++solidPaints; };
  s.Settle();
  // Setting up the children made them paint once already; only what follows is to be counted.
  glassPaints = solidPaints = 0;
  InvalidateTransparentChildren(s.panel);
  s.form.Raster();
  EXPECT_EQ(glassPaints, 1);
  EXPECT_EQ(solidPaints, 0);
}

TEST(PanelRepaint, RefreshWindowFrameOnlyWhenVisible) {
  TFormScene s;
  RefreshWindowFrame(s.panel, s.panel->ClientRect());
  EXPECT_EQ(s.Settle(), 0);  // the form itself is not shown yet
  s.form.Show();
  s.panel->Hide();
  // Showing, hiding and moving can leave paints pending themselves. Settling after each such step
  // makes the next count belong to RefreshWindowFrame alone.
  s.Settle();
  RefreshWindowFrame(s.panel, s.panel->ClientRect());
  EXPECT_EQ(s.Settle(), 0);
  s.panel->Show();
  s.Settle();
  RefreshWindowFrame(s.panel, s.panel->ClientRect());
  EXPECT_EQ(s.Settle(), 1);
  // Outside the form's client area nothing is visible either.
  s.panel->SetBounds(100, 100, 10, 10);
  s.Settle();
  RefreshWindowFrame(s.panel, s.panel->ClientRect());
  EXPECT_EQ(s.Settle(), 0);
}

TEST(PanelRepaint, ParentBackgroundPaintsTheParentAndItsGraphicChildren) {
  TFormScene s;
  s.form.SetColor(kParent);
  // A graphic sibling under the panel's left half.
  struct TMark : TGraphicControl {
    using TGraphicControl::TGraphicControl;
    void Paint(TCanvas& c) override {
      c.Brush.Color = kGrid;
      c.FillRect(ClientRect());
    }
  };
  TMark* mark = new TMark(&s.form);
  mark->SetParent(&s.form);
  mark->SetBounds(0, 0, 20, 40);  // covers panel columns 0..14
  TBitmap out(30, 20);
  // Filled beforehand with a colour that neither the form nor the mark uses, so a spot the call
  // failed to paint would be noticed.
  FillRaster(out, kFill);
  TCanvas canvas(out.View24(), {0, 0}, Bounds(0, 0, 30, 20));
  PaintParentBackground(s.panel, canvas, true);
  // The panel starts at form column 5, so its column 14 is form column 19, the mark's last, and
  // column 15 is the first with bare form.
  EXPECT_EQ(out.PixelColor(14, 3), kGrid);
  EXPECT_EQ(out.PixelColor(15, 3), kParent);
  EXPECT_EQ(canvas.Origin(), (TPoint{0, 0}));  // the canvas is handed back as it was
  EXPECT_EQ(canvas.RasterClip(), Bounds(0, 0, 30, 20));
}
}  // namespace
