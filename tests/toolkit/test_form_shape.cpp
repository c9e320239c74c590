// The form shape skin on real forms (offscreen platform): the window's mask,
// the show event it takes over and the drag it starts.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include "EventLoop.h"

#include <map>
#include <string>
#include <vector>

#include "RasterArt.h"
#include "toolkit/ZoForms.h"

namespace {

const TLegend kLegend = {{'.', 0xFF00FF}, {'#', 0x535353}, {'w', 0xFFFFFF}};

// The window region the runs of this art should give, built independently:
// one 1 x 1 square per opaque pixel.
QRegion PixelsOf(const std::vector<std::string>& art) {
  QRegion r;
  // The key colour is whatever sits in the bottom-left corner, not '.' as such: an art whose last
  // row began with '#' would lose its '#' pixels instead. Since art.back() is read first, art must
  // have at least one row, and that row must not be empty.
  char key = art.back()[0];
  for (int y = 0; y < int(art.size()); ++y)
    for (int x = 0; x < int(art[std::size_t(y)].size()); ++x)
      if (art[std::size_t(y)][std::size_t(x)] != key) r += QRect(x, y, 1, 1);
  return r;
}

// A form that is loading from its constructor on, so that skins can be added and set up as for a
// stored form; a test ends the loading with AfterConstruction before it calls Show.
class SkinForm : public TForm {
 public:
  explicit SkinForm(int w, int h) : TForm(nullptr) {
    BeginLoading();
    SetBounds(50, 40, w, h);
  }
  TZoFormShape* AddSkin(const std::vector<std::string>& art) {
    auto* s = new TZoFormShape(this);
    s->SetParent(this);
    TBitmap b;
    PaintArt(b, art, kLegend);
    s->SetPicture(b);
    return s;
  }
};

// clang-format off
const std::vector<std::string> kSkin = {
    "..####..",
    ".######.",
    "########",
    "##ww####",
    "..####..",
};
// clang-format on

TEST(FormShape, FirstShowingCutsTheKeyColourOutOfTheWindow) {
  SkinForm f(8, 5);
  int shown = 0;
  TZoFormShape* skin = f.AddSkin(kSkin);
  skin->OnFormShow = [&](TObject* sender) {
    EXPECT_EQ(sender, skin);
    ++shown;
  };
  f.AfterConstruction();
  EXPECT_EQ(skin->BoundsRect(), Bounds(0, 0, 8, 5));  // covers the client area
  f.Show();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(f.HostWidget()->mask(), PixelsOf(kSkin));
  // The skin paints its own pixels; cut-out pixels show the form beneath.
  EXPECT_EQ(f.Raster().PixelColor(2, 3), 0xFFFFFFu);
  EXPECT_EQ(f.Raster().PixelColor(2, 0), 0x535353u);
}

TEST(FormShape, RightmostColumnOfARunBelongsToTheWindow) {
  SkinForm f(3, 2);
  f.AddSkin({"..#", "..."});
  f.AfterConstruction();
  f.Show();
  EXPECT_TRUE(f.HostWidget()->mask().contains(QPoint(2, 0)));
  // The run ends at the picture's edge with no key pixel after it. Were its last column dropped,
  // this one-pixel run would be empty and the window would get no mask.
  EXPECT_EQ(f.HostWidget()->mask(), QRegion(2, 0, 1, 1));
}

TEST(FormShape, ShowingAgainRaisesOnFormShowButKeepsTheFirstShape) {
  SkinForm f(8, 5);
  TZoFormShape* skin = f.AddSkin(kSkin);
  int shown = 0;
  skin->OnFormShow = [&](TObject*) { ++shown; };
  f.AfterConstruction();
  f.Show();
  f.Hide();
  TBitmap other;
  PaintArt(other, {"########", "########", "########", "########", "#......."}, kLegend);
  skin->SetPicture(other);
  f.SetBounds(50, 40, 8, 3);
  f.Show();
  EXPECT_EQ(shown, 2);
  // The first shape, cut to the window's size (see the next test).
  EXPECT_EQ(f.HostWidget()->mask(), PixelsOf(kSkin).intersected(QRect(0, 0, 8, 3)));
}

// The window's shape is cut to its size and set anew as it grows: a
// compositor that cuts a shape to the size the window had when the shape
// came (mutter) keeps a grown window at its old height under an unchanged
// shape (the picker's magnifier stayed hidden on screen under Xwayland).
TEST(FormShape, AWindowThatGrowsGetsTheRestOfItsShape) {
  SkinForm f(8, 5);
  f.AddSkin(kSkin);
  f.AfterConstruction();
  f.SetBounds(50, 40, 8, 2);
  f.Show();
  EXPECT_EQ(f.HostWidget()->mask(), PixelsOf(kSkin).intersected(QRect(0, 0, 8, 2)));
  f.SetBounds(50, 40, 8, 5);
  EXPECT_TRUE(PumpUntil([&] { return f.HostWidget()->mask() == PixelsOf(kSkin); }, 2000))
      << "the grown window kept the shape of its smaller size";
}

TEST(FormShape, WithTwoSkinsTheLastCreatedShapesTheWindowAndGetsTheShowEvent) {
  SkinForm f(8, 5);
  bool formHandler = false;
  f.OnShow = [&](TObject*) { formHandler = true; };  // set before the skins: lost
  TZoFormShape* lo = f.AddSkin({"####....", "########", "........", "........", "........"});
  TZoFormShape* hi = f.AddSkin(kSkin);
  // Visibility runs against creation order here. If the visible skin won, the mask would hold the
  // 4 + 8 = 12 pixels of lo, not the 30 of kSkin.
  lo->SetVisible(true);
  hi->SetVisible(false);  // hidden, as the tall skin of the picker starts
  std::vector<std::string> events;
  lo->OnFormShow = [&](TObject*) { events.push_back("lo"); };
  hi->OnFormShow = [&](TObject*) { events.push_back("hi"); };
  f.AfterConstruction();
  f.Show();
  EXPECT_FALSE(formHandler);
  EXPECT_EQ(events, std::vector<std::string>{"hi"});
  EXPECT_EQ(f.HostWidget()->mask(), PixelsOf(kSkin));
}

TEST(FormShape, EmptyOrAllKeyPictureLeavesTheWindowRectangular) {
  for (const std::vector<std::string>& art : {std::vector<std::string>{}, std::vector<std::string>{"...", "..."}}) {
    SkinForm f(3, 2);
    f.AddSkin(art);
    f.AfterConstruction();
    f.Show();
    // QWidget::mask() gives an empty region when no mask is set, so empty means a full rectangular
    // window here, not one with nothing left to see.
    EXPECT_TRUE(f.HostWidget()->mask().isEmpty()) << art.size();
    EXPECT_TRUE(f.HostWidget()->isVisible());
  }
}

TEST(FormShape, NotTransparentCutsNothing) {
  SkinForm f(8, 5);
  // The other tests leave Transparent alone and get a cut window, so cutting is the default that
  // this turns off.
  f.AddSkin(kSkin)->SetTransparent(false);
  f.AfterConstruction();
  f.Show();
  EXPECT_TRUE(f.HostWidget()->mask().isEmpty());
}

TEST(FormShape, NeedsAFormAsOwner) {
  TComponent notAForm(nullptr);
  EXPECT_THROW(TZoFormShape shape(&notAForm), EInvalidCast);
  // The constructor throws, so no destructor of TZoFormShape runs; the owner must not be left with
  // an entry for the object that never came to be.
  EXPECT_EQ(notAForm.ComponentCount(), 0);
}

TEST(FormShape, DestroyedSkinNoLongerHearsTheFormShow) {
  SkinForm f(8, 5);
  TZoFormShape* skin = f.AddSkin(kSkin);
  f.AfterConstruction();
  delete skin;
  f.Show();  // must not reach the freed skin
  EXPECT_TRUE(f.HostWidget()->mask().isEmpty());
}

// Shows one skinned form for each test. TearDown deletes the form alone; skin and host belong to
// it and are not valid after that.
class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new SkinForm(8, 5);
    skin = form->AddSkin(kSkin);
    skin->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    form->AfterConstruction();
    form->Show();
    host = form->HostWidget();
  }
  void TearDown() override { delete form; }
  // Presses at (3, 2) with `button`, moves the pointer by (30, 20), releases.
  void Drag(Qt::MouseButton button) {
    QPoint start = host->mapToGlobal(QPoint(3, 2));
    QCursor::setPos(start);
    QPointF at(3, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, start, button, button, Qt::NoModifier);
    QApplication::sendEvent(host, &press);
    QPointF to(33, 22);
    // A move event names no button of its own; the held one travels in the buttons argument. The
    // target (33, 22) lies outside the 8 x 5 window, and sendEvent still hands the event to host.
    QMouseEvent move(QEvent::MouseMove, to, start + QPoint(30, 20), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(host, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, start + QPoint(30, 20), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host, &release);
  }
  SkinForm* form = nullptr;
  TZoFormShape* skin = nullptr;
  QWidget* host = nullptr;
  int downs = 0;
};

TEST_F(DragTest, AnyMouseButtonOnTheSkinMovesTheWindow) {
  QPoint origin = host->pos();
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    QPoint before = host->pos();
    Drag(b);
    EXPECT_EQ(host->pos(), before + QPoint(30, 20)) << b;
  }
  EXPECT_EQ(downs, 3);  // OnMouseDown still comes first
  EXPECT_EQ(host->pos(), origin + QPoint(90, 60));
}

TEST_F(DragTest, WithoutAllowFormDragAPressOnlyRaisesOnMouseDown) {
  skin->SetAllowFormDrag(false);
  QPoint before = host->pos();
  Drag(Qt::LeftButton);
  EXPECT_EQ(host->pos(), before);
  EXPECT_EQ(downs, 1);
}

}  // namespace
