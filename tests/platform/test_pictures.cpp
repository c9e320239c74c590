// Picture, shape, bevel and image button controls, pixel by pixel, in real
// forms on the offscreen platform.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/classlib/ExtPictures.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/PngButton.h"

namespace {

// One character a pixel; the legend names each character's colour.
using Legend = std::map<char, ColorRef>;

// The first row sets the width, so the art needs at least one row and all rows the same length. A
// character missing from the legend makes at() throw.
void Paint(TBitmap& b, const std::vector<std::string>& art, const Legend& legend) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(int(art[0].size()), int(art.size()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixelColor(x, y, legend.at(art[std::size_t(y)][std::size_t(x)]));
}

// The area of a raster as art; a colour missing from the legend shows as '?'.
std::vector<std::string> Read(const TBitmap& b, TRect area, const Legend& legend) {
  std::vector<std::string> out;
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::string row;
    for (int x = area.Left; x < area.Right; ++x) {
      char c = '?';
      // Searches by colour, the reverse of Paint. If two characters shared a colour, the later one
      // in map order would win, so legends give each colour once.
      for (const auto& [ch, colour] : legend)
        if (colour == b.PixelColor(x, y)) c = ch;
      row += c;
    }
    out.push_back(row);
  }
  return out;
}

class TPlainForm : public TForm {
 public:
  explicit TPlainForm(int w, int h) : TForm(nullptr) {
    SetBounds(0, 0, w, h);
    // Silver is 0xC0C0C0, the '.' of the legends below, so pixels a control leaves alone read as
    // dots.
    SetColor(clSilver);
    AfterConstruction();
  }
};

void Send(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
  QPointF local(x, y);
  // Only a press reports a held button. Moves in the middle of a drag say that none is held, so a
  // control has to remember the press by itself.
  Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(b) : Qt::MouseButtons();
  QMouseEvent e(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : b, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Colours are written 0xBBGGRR, with red in the lowest byte: 0x0000FF is red and 0xFF0000 blue.
const Legend kColours = {{'.', 0xC0C0C0}, {'r', 0x0000FF}, {'g', 0x00FF00}, {'b', 0xFF0000}, {'w', 0xFFFFFF}};

// ---------------------------------------------------------------- TImage

struct ImageCase {
  const char* name;
  std::vector<std::string> picture;
  // clNone leaves the choice of the key to the picture's bottom-left pixel.
  TColor transparentColor;
  bool transparent, center, stretch;
  TRect bounds;                   // of the image, in the form
  std::vector<std::string> want;  // the form's pixels over the image's bounds
};

class ImagePaint : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImagePaint, PaintsTheExpectedPixels) {
  const ImageCase& c = GetParam();
  TPlainForm form(8, 6);
  auto* img = new TImage(&form);
  img->SetParent(&form);
  // The form is 8 x 6 and larger than the image, and the raster is read over the image's bounds
  // only.
  img->SetBounds(c.bounds.Left, c.bounds.Top, c.bounds.Width(), c.bounds.Height());
  TBitmap pic;
  Paint(pic, c.picture, kColours);
  pic.TransparentColor = c.transparentColor;
  img->SetPicture(pic);
  img->SetTransparent(c.transparent);
  img->SetCenter(c.center);
  img->SetStretch(c.stretch);
  EXPECT_EQ(Read(form.Raster(), c.bounds, kColours), c.want);
}

// In the first case the bottom-left pixel is 'b', so every blue pixel lets the form through and
// "gbg" becomes "g.g". In the last, "gr" is doubled to "ggrr" in two rows, and its key 'g' leaves
// "..rr".
INSTANTIATE_TEST_SUITE_P(
    Image, ImagePaint,
    ::testing::Values(
        // The key is the bottom-left pixel's colour, also where it sits elsewhere.
        ImageCase{"KeyFromBottomLeft", {"gbg", "brb"}, clNone, true, false, false, Bounds(1, 1, 3, 2), {"g.g", ".r."}},
        ImageCase{"OpaqueWithoutTransparent",
                  {"gbg", "brb"},
                  clNone,
                  false,
                  false,
                  false,
                  Bounds(1, 1, 3, 2),
                  {"gbg", "brb"}},
        // A key named on the bitmap wins over its bottom-left pixel.
        ImageCase{"NamedKey", {"gbg", "brb"}, 0x00FF00, true, false, false, Bounds(1, 1, 3, 2), {".b.", "brb"}},
        ImageCase{
            "Centred", {"rg", "gr"}, clNone, false, true, false, Bounds(0, 0, 4, 4), {"....", ".rg.", ".gr.", "...."}},
        // Stretched to the bounds, nearest neighbour, key still skipped.
        ImageCase{"StretchedKeyed", {"gr"}, clNone, true, false, true, Bounds(2, 1, 4, 2), {"..rr", "..rr"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Image, CanvasOfAnEmptyPictureIsAWhiteBitmapOfTheControlsSize) {
  TPlainForm form(8, 6);
  auto* img = new TImage(&form);
  img->SetParent(&form);
  img->SetBounds(1, 1, 5, 3);
  // Asking for the canvas is what creates the bitmap, as the size checks right after it show.
  TCanvas& c = img->Canvas();
  EXPECT_EQ(img->Picture().Width(), 5);
  EXPECT_EQ(img->Picture().Height(), 3);
  // The last column and row of the 5 x 3 picture, so a bitmap made too small would lose the point.
  c.SetPixel(4, 2, clRed);
  img->Invalidate();
  EXPECT_EQ(Read(form.Raster(), Bounds(1, 1, 5, 3), kColours), (std::vector<std::string>{"wwwww", "wwwww", "wwwwr"}));
}

// ---------------------------------------------------------------- TShape

TEST(Shape, XorOutlineInvertsWithThePenColourAndTwiceRestores) {
  TBitmap canvasBitmap;
  // The pen is silver, so x is the ground XOR 0xC0C0C0: 0x33, 0x66 and 0x99 become 0xF3, 0xA6 and
  // 0x59.
  const Legend legend = {{'g', 0x336699}, {'x', 0x336699 ^ 0xC0C0C0}};
  Paint(canvasBitmap, {"gggggg", "gggggg", "gggggg", "gggggg", "gggggg"}, legend);
  TShape shape(nullptr);
  shape.SetBounds(0, 0, 4, 3);
  TPen pen;
  pen.Color = clSilver;
  pen.Mode = pmXor;
  shape.SetPen(pen);
  TBrush brush;
  // With a clear brush the inside is not touched. A filled one would change the two middle pixels
  // as well.
  brush.Style = bsClear;
  shape.SetBrush(brush);
  // The origin 1,1 moves the 4 x 3 shape to columns 1 to 4 and rows 1 to 3, which leaves a rim of
  // ground to show any stray pixel.
  TCanvas canvas(canvasBitmap.View24(), {1, 1}, Bounds(0, 0, 6, 5));
  shape.Paint(canvas);
  EXPECT_EQ(Read(canvasBitmap, Bounds(0, 0, 6, 5), legend),
            (std::vector<std::string>{"gggggg", "gxxxxg", "gxggxg", "gxxxxg", "gggggg"}));
  // XOR with the same value twice gives the old value back, provided the outline touches each
  // pixel once per pass. A corner drawn twice would already have been wrong in the first picture.
  shape.Paint(canvas);
  EXPECT_EQ(Read(canvasBitmap, Bounds(0, 0, 6, 5), legend),
            (std::vector<std::string>{"gggggg", "gggggg", "gggggg", "gggggg", "gggggg"}));
}

TEST(Shape, RepaintingTheFormDoesNotAccumulateTheXor) {
  TPlainForm form(8, 6);
  auto* shape = new TShape(&form);
  shape->SetParent(&form);
  shape->SetBounds(1, 1, 3, 3);
  TPen pen;
  pen.Color = 0x0000FF ^ 0xC0C0C0;  // silver XOR this = red
  pen.Mode = pmXor;
  shape->SetPen(pen);
  shape->SetBrush(TBrush{clWhite, bsClear});
  std::vector<std::string> want = {"rrr", "r.r", "rrr"};
  EXPECT_EQ(Read(form.Raster(), Bounds(1, 1, 3, 3), kColours), want);
  // Repainting must lay down the form's silver before the shape. If it painted over the old
  // pixels, the second XOR would turn the red outline back to silver.
  form.InvalidateFormRect(form.ClientRect());
  EXPECT_EQ(Read(form.Raster(), Bounds(1, 1, 3, 3), kColours), want);
}

// ---------------------------------------------------------------- TBevel

struct BevelCase {
  const char* name;
  TBevelShape shape;
  TBevelStyle style;
  std::vector<std::string> want;  // S shadow, H highlight, . the form
};

class BevelPaint : public ::testing::TestWithParam<BevelCase> {};

TEST_P(BevelPaint, DrawsItsLines) {
  const BevelCase& c = GetParam();
  TPlainForm form(7, 6);
  auto* bevel = new TBevel(&form);
  bevel->SetParent(&form);
  // Leaves one pixel of form on every side of the bevel.
  bevel->SetBounds(1, 1, 5, 4);
  bevel->SetShape(c.shape);
  bevel->SetStyle(c.style);
  const Legend legend = {{'.', 0xC0C0C0}, {'S', 0x808080}, {'H', 0xFFFFFF}};
  EXPECT_EQ(Read(form.Raster(), Bounds(1, 1, 5, 4), legend), c.want);
}

// Lowered puts shadow at the top and left, raised swaps the two colours. The frame is two 4 x 3
// outlines, highlight moved by 1,1 and shadow on top of it: in its second row, "SHHSH", column 3
// belongs to both and shows shadow.
INSTANTIATE_TEST_SUITE_P(
    Bevel, BevelPaint,
    ::testing::Values(BevelCase{"TopLine", bsTopLine, bsLowered, {"SSSSS", "HHHHH", ".....", "....."}},
                      BevelCase{"BottomLine", bsBottomLine, bsLowered, {".....", ".....", "SSSSS", "HHHHH"}},
                      BevelCase{"LeftLine", bsLeftLine, bsLowered, {"SH...", "SH...", "SH...", "SH..."}},
                      BevelCase{"RightLine", bsRightLine, bsLowered, {"...SH", "...SH", "...SH", "...SH"}},
                      BevelCase{"Box", bsBox, bsLowered, {"SSSSH", "S...H", "S...H", "HHHHH"}},
                      BevelCase{"RaisedBox", bsBox, bsRaised, {"HHHHS", "H...S", "H...S", "SSSSS"}},
                      BevelCase{"Frame", bsFrame, bsLowered, {"SSSS.", "SHHSH", "SSSSH", ".HHHH"}},
                      BevelCase{"Spacer", bsSpacer, bsLowered, {".....", ".....", ".....", "....."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bevel, InfoDialogLineIsShadowOverHighlightAcrossTheWidth) {
  TPlainForm form(222, 256);
  auto* bevel = new TBevel(&form);
  bevel->SetParent(&form);
  bevel->SetBounds(15, 144, 193, 9);
  bevel->SetShape(bsTopLine);
  TBitmap& r = form.Raster();
  // The bevel is 193 wide from 15, so its columns run from 15 to 207. Both ends and one column
  // between are read here, and 14 and 208 below must be plain form.
  for (int x : {15, 100, 207}) {
    EXPECT_EQ(r.PixelColor(x, 144), 0x808080u) << x;
    EXPECT_EQ(r.PixelColor(x, 145), 0xFFFFFFu) << x;
    EXPECT_EQ(r.PixelColor(x, 146), 0xC0C0C0u) << x;
  }
  EXPECT_EQ(r.PixelColor(14, 144), 0xC0C0C0u);
  EXPECT_EQ(r.PixelColor(208, 144), 0xC0C0C0u);
}

// ---------------------------------------------------------------- TPNGButton

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TPlainForm(60, 40);
    button = new TPNGButton(form);
    button->SetParent(form);
    // Covers columns 10 to 30 and rows 10 to 22, the same 21 x 13 as the pictures, so each picture
    // fills the button.
    button->SetBounds(10, 10, 21, 13);
    TPngImage p;
    p.SetSolid(21, 13, 0x0000FF);
    button->SetImageNormal(p);
    // The same object is refilled for the next state, so the button must not depend on p after the
    // setter returns.
    p.SetSolid(21, 13, 0x00FF00);
    button->SetImageOver(p);
    p.SetSolid(21, 13, 0xFF0000);
    button->SetImageDown(p);
    button->OnClick = [this](TObject*) { ++clicks; };
    form->Show();
    // Mouse events go to the form's widget in form coordinates, and the form passes them on to the
    // button.
    host = form->HostWidget();
  }
  void TearDown() override { delete form; }
  // One pixel at the button's centre, 10 + 10 and 10 + 6, is enough because each state has a solid
  // colour.
  char Shown() { return Read(form->Raster(), Bounds(20, 16, 1, 1), kColours)[0][0]; }

  TPlainForm* form = nullptr;
  TPNGButton* button = nullptr;
  QWidget* host = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, PicturesFollowPointerAndPressAndAClickNeedsTheReleaseOverIt) {
  std::string seen;
  auto step = [&](QEvent::Type t, int x, int y) {
    Send(host, t, x, y);
    seen += Shown();
  };
  seen += Shown();                           // r: normal
  step(QEvent::MouseMove, 20, 16);           // g: over
  step(QEvent::MouseButtonPress, 20, 16);    // b: pressed
  step(QEvent::MouseMove, 50, 35);           // r: held, dragged off
  step(QEvent::MouseMove, 21, 17);           // b: back over, still held
  step(QEvent::MouseButtonRelease, 21, 17);  // g: clicked, pointer still over
  step(QEvent::MouseMove, 50, 35);           // r: left
  EXPECT_EQ(seen, "rgbrbgr");
  EXPECT_EQ(clicks, 1);

  // The same press, but released off the button: the count stays at 1 and the state falls back to
  // normal.
  Send(host, QEvent::MouseMove, 20, 16);
  Send(host, QEvent::MouseButtonPress, 20, 16);
  Send(host, QEvent::MouseMove, 50, 35);
  Send(host, QEvent::MouseButtonRelease, 50, 35);
  EXPECT_EQ(clicks, 1);  // released elsewhere
  EXPECT_EQ(button->State(), pbsNormal);
}

TEST_F(ButtonTest, RightButtonNeitherPressesNorClicks) {
  Send(host, QEvent::MouseMove, 20, 16);
  Send(host, QEvent::MouseButtonPress, 20, 16, Qt::RightButton);
  // Still the over picture: a right press does not even change the look.
  EXPECT_EQ(Shown(), 'g');
  Send(host, QEvent::MouseButtonRelease, 20, 16, Qt::RightButton);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, HiddenButtonForgetsThePointerAndTakesNoClicks) {
  Send(host, QEvent::MouseMove, 20, 16);
  // Hidden while the pointer is over it, so no leave event follows. The button has to drop the
  // over state by itself, or it would come back green.
  button->Hide();
  EXPECT_EQ(Shown(), '.');
  Send(host, QEvent::MouseButtonPress, 20, 16);
  Send(host, QEvent::MouseButtonRelease, 20, 16);
  EXPECT_EQ(clicks, 0);
  button->Show();
  EXPECT_EQ(button->State(), pbsNormal);
  EXPECT_TRUE(button->ShowHint());
}

TEST_F(ButtonTest, PicturesBlendOverWhatIsBelowByTheirAlpha) {
  TPngImage p;
  p.SetSolid(21, 13, 0x0000FF, 255);
  p.SetPixel(0, 0, 0x0000FF, 0);   // see-through
  // Alpha runs from 0 to 255, so 51 is 51 / 255 = 0.2.
  p.SetPixel(1, 0, 0x0000FF, 51);  // 20 % red over silver 192
  button->SetImageNormal(p);
  TBitmap& r = form->Raster();
  EXPECT_EQ(r.PixelColor(10, 10), 0xC0C0C0u);
  // 0.2 * 255 + 0.8 * 192 = 204.6 -> 205 for red; 0.8 * 192 = 153.6 -> 154.
  EXPECT_EQ(r.PixelColor(11, 10), RGB(205, 154, 154));
  EXPECT_EQ(r.PixelColor(12, 10), 0x0000FFu);
}

TEST_F(ButtonTest, DisabledShowsItsOwnPictureOrTheNormalOneInGrey) {
  // No disabled picture is set yet, so the red normal one is shown in grey. Equal red, green and
  // blue values are the test for grey, whatever its brightness.
  button->SetEnabled(false);
  ColorRef c = form->Raster().PixelColor(20, 16);
  EXPECT_EQ(GetRValue(c), GetGValue(c));
  EXPECT_EQ(GetGValue(c), GetBValue(c));
  TPngImage p;
  p.SetSolid(21, 13, 0xFFFFFF);
  button->SetImageDisabled(p);
  EXPECT_EQ(Shown(), 'w');
  // A full click on the disabled button, which has to count as nothing although OnClick is set.
  Send(host, QEvent::MouseMove, 20, 16);
  Send(host, QEvent::MouseButtonPress, 20, 16);
  Send(host, QEvent::MouseButtonRelease, 20, 16);
  EXPECT_EQ(clicks, 0);
}

TEST(PngImage, LoadsAPngKeepingItsAlpha) {
  QImage img(2, 1, QImage::Format_ARGB32);
  img.setPixel(0, 0, qRgba(10, 20, 30, 255));
  // Fully transparent, so a loader that dropped the alpha channel would report 255 here.
  img.setPixel(1, 0, qRgba(0, 0, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(img.save(&buffer, "PNG"));
  TPngImage p;
  ASSERT_TRUE(p.LoadFromData(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())));
  EXPECT_EQ(p.Width(), 2);
  EXPECT_EQ(p.PixelColor(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(p.PixelAlpha(0, 0), 255);
  EXPECT_EQ(p.PixelAlpha(1, 0), 0);
  EXPECT_FALSE(p.LoadFromData(reinterpret_cast<const std::uint8_t*>("nope"), 4));
  // Data that isn't a picture is refused and the image loaded before stays as it was.
  EXPECT_EQ(p.Width(), 2);
}

}  // namespace
