// Image lists, menu items and popup menus: the tree, the window layout and
// real desktop menus popped up on the offscreen platform and driven by key
// and mouse events.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "RasterArt.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/ImgList.h"
#include "platform/classlib/Menus.h"

namespace {

// Pictures as rows of characters.
const TLegend kLegend = {{'.', 0xFFFFFF}, {'F', 0xFF00FF}, {'R', 0x0000FF}, {'K', 0x000000}, {'G', 0xE0E0E0}};

// The picker's swatch icon: fuchsia ground, an 8 x 8 square of `border`
// with a 6 x 6 square of `fill` inside.
void Swatch(TBitmap& b, ColorRef fill, ColorRef border) {
  // Each fill covers the middle of the one before, so the order matters. Rect's right and bottom
  // are exclusive: the border square has 8 x 8 = 64 pixels, the fill takes 36 of them, and a ring
  // 28 pixels strong is left.
  b.SetSize(16, 16);
  b.Canvas().Brush.Color = clFuchsia;
  b.Canvas().FillRect(Rect(0, 0, 16, 16));
  b.Canvas().Brush.Color = border;
  b.Canvas().FillRect(Rect(4, 4, 12, 12));
  b.Canvas().Brush.Color = fill;
  b.Canvas().FillRect(Rect(5, 5, 11, 11));
}

void Blank(TBitmap& b, int w, int h, TColor c = clWhite) {
  b.SetSize(w, h);
  b.Canvas().Brush.Color = c;
  b.Canvas().FillRect(Rect(0, 0, w, h));
}

// ---------------------------------------------------------------- image list

TEST(ImageList, MaskColourPixelsAreTransparentAndStripsSplit) {
  TImageList list(nullptr, 3, 2);
  // Six columns for a list of 3-pixel images, so one Add yields two images and returns the index
  // of the first.
  TBitmap strip;
  // clang-format off
  PaintArt(strip, {"R.RKKF",
                  ".R.FKK"}, kLegend);
  // clang-format on
  EXPECT_EQ(list.Add(strip, clWhite), 0);
  ASSERT_EQ(list.Count(), 2);
  TBitmap target;
  // The ground is light grey, neither white nor a colour of the strip, so a mask pixel wrongly
  // drawn as white would show. Columns 3 and 7 lie outside both images and have to stay grey.
  Blank(target, 8, 2, 0xE0E0E0);
  list.Draw(target.Canvas(), 0, 0, 0);
  list.Draw(target.Canvas(), 4, 0, 1);
  // clang-format off
  EXPECT_EQ(ArtOf(target, kLegend), Art({"RGRGKKFG",
                                         "GRGGFKKG"}));
  // clang-format on
  // A second add continues the indices.
  EXPECT_EQ(list.Add(strip), 2);
  EXPECT_EQ(list.Count(), 4);
}

TEST(ImageList, SmallPicturesAreTransparentWhereTheyEnd) {
  TImageList list(nullptr, 3, 3);
  TBitmap dot;
  // A 1 x 1 picture in a 3 x 3 list: the eight pixels it does not cover count as transparent, so
  // only the corner of the target changes.
  PaintArt(dot, {"R"}, kLegend);
  list.Add(dot);
  TBitmap target;
  Blank(target, 3, 3);
  list.Draw(target.Canvas(), 0, 0, 0);
  EXPECT_EQ(ArtOf(target, kLegend), Art({"R..", "...", "..."}));
}

TEST(ImageList, ReplaceDeleteAndOutOfRangeRefusals) {
  TImageList list(nullptr, 2, 1);
  TBitmap a, b;
  PaintArt(a, {"RR"}, kLegend);
  PaintArt(b, {"KK"}, kLegend);
  list.Add(a);
  list.Add(a);
  int changes = 0;
  // Attached after both Adds, so the counter sees only the calls below.
  list.OnChange = [&](TObject*) { ++changes; };
  list.Replace(1, b);
  list.Replace(5, b);
  list.Delete(-1);
  list.Delete(2);
  // Only Replace(1) is in range. With two images the indices 5, -1 and 2 are refused without a
  // notification.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.Image(1).PixelColor(0, 0), 0u);
  // The black image moves down from index 1 to 0, which is why the next check reads slot 0.
  list.Delete(0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Image(0).PixelColor(0, 0), 0u);
  TBitmap target;
  Blank(target, 2, 1);
  // An index past the end draws nothing, and the target keeps its white.
  list.Draw(target.Canvas(), 0, 0, 3);
  EXPECT_EQ(ArtOf(target, kLegend), Art({".."}));
  // An empty bitmap has nothing to add, and the answer is -1 instead of an index.
  EXPECT_EQ(list.Add(TBitmap()), -1);
}

TEST(ImageList, DisabledImagesAreAFlatEmbossedShape) {
  TImageList list(nullptr, 3, 2);
  TBitmap pic;
  // clang-format off
  PaintArt(pic, {"K.G",
                ".K."}, kLegend);
  // clang-format on
  list.Add(pic, clWhite);
  TBitmap target;
  // One pixel wider and higher than the image, because the highlight is the same shape moved right
  // and down by one and may leave the image's own rectangle.
  Blank(target, 4, 3, clRed);
  list.Draw(target.Canvas(), 0, 0, 0, false);
  // The light grey pixel is no part of the shape; shadow over highlight.
  ColorRef s = ColorToRGB(clBtnShadow), h = ColorToRGB(clBtnHighlight), r = 0x0000FF;
  // The black pixels are (0,0) and (1,1). Their highlights fall on (1,1) and (2,2), and the shadow
  // drawn afterwards takes (1,1) back, so a single highlight pixel remains.
  std::vector<std::vector<ColorRef>> want = {{s, r, r, r}, {r, s, r, r}, {r, r, h, r}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(target.PixelColor(x, y), want[std::size_t(y)][std::size_t(x)]) << x << "," << y;
}

// The copy menus rebuild their swatch in slot 7 at every click: the list
// holds the 7 design images, then always 8.
TEST(ImageList, SwatchSlotKeepsTheListAtEightImages) {
  TImageList menimal(nullptr);
  TBitmap design;
  // The list was made without a size and splits this strip into 16-pixel images, 7 of them. Grey
  // differs from the white mask colour, so the design images are opaque.
  Blank(design, 16 * 7, 16, clGray);
  menimal.Add(design, clWhite);
  ASSERT_EQ(menimal.Count(), 7);
  for (ColorRef colour : {0x0080FFu, 0x797979u, 0x00FF00u}) {
    TBitmap icon;
    Swatch(icon, colour, 0x000000);
    // The first round finds 7 images and deletes nothing. Later rounds drop the old swatch first,
    // otherwise the new one would land in slot 8 and the list would grow with every colour.
    if (menimal.Count() == 8) menimal.Delete(7);
    EXPECT_EQ(menimal.Add(icon, clWhite), 7);
    EXPECT_EQ(menimal.Count(), 8);
    EXPECT_EQ(menimal.Image(7).PixelColor(8, 8), colour);
    // The mask colour is white here, so the fuchsia ground is kept in the image as ordinary
    // pixels.
    EXPECT_EQ(menimal.Image(7).PixelColor(0, 15), 0xFF00FFu);
  }
  // A white swatch is see-through inside its border, as the mask says.
  TBitmap white;
  Swatch(white, 0xFFFFFF, 0);
  menimal.Delete(7);
  menimal.Add(white, clWhite);
  // In the mask white means transparent and black means opaque: (8,8) is in the white fill, (4,4)
  // is the corner of the black border.
  EXPECT_EQ(menimal.Mask(7).PixelColor(8, 8), 0xFFFFFFu);
  EXPECT_EQ(menimal.Mask(7).PixelColor(4, 4), 0u);
}

// ---------------------------------------------------------------- items

TEST(MenuItems, TreeEditsAndLookups) {
  TPopupMenu menu(nullptr);
  TMenuItem* a = menu.Items()->AddItem("&Copy");
  TMenuItem* sep = menu.Items()->AddSeparator();
  TMenuItem* b = menu.Items()->AddItem("Save as &HTML Page");
  EXPECT_TRUE(sep->IsLine());
  // Find compares captions without the ampersand that marks the access key.
  EXPECT_EQ(menu.Items()->Find("Save as HTML Page"), b);
  EXPECT_EQ(menu.Items()->Find("Copy"), a);
  // The separator takes an index of its own, so the third entry has index 2.
  EXPECT_EQ(b->MenuIndex(), 2);
  EXPECT_EQ(b->GetParentMenu(), &menu);

  TMenuItem* sub = b->AddItem("inner");
  EXPECT_EQ(sub->GetParentMenu(), &menu);
  // An item can't be hung under its own descendant or under itself. Either would close a loop in
  // the tree, and walks up to the parent menu would not end.
  EXPECT_THROW(sub->Add(b), Exception);
  EXPECT_THROW(b->Add(b), Exception);

  menu.Items()->Insert(0, b);  // moves it, with its sub-item
  EXPECT_EQ(menu.Items()->Items(0), b);
  // Still 3: inserting an item that already has a place takes it out there first.
  EXPECT_EQ(menu.Items()->Count(), 3);
  menu.Items()->Delete(0);
  EXPECT_EQ(menu.Items()->Count(), 2);
  EXPECT_EQ(menu.Items()->Items(0), a);
}

TEST(MenuItems, RadioItemsOfOneGroupCheckOneAtATime) {
  TPopupMenu menu(nullptr);
  TMenuItem* r1 = menu.Items()->AddItem("one");
  TMenuItem* r2 = menu.Items()->AddItem("two");
  TMenuItem* other = menu.Items()->AddItem("other group");
  for (TMenuItem* i : {r1, r2, other}) i->SetRadioItem(true);
  other->SetGroupIndex(1);
  r1->SetChecked(true);
  // Checked between the two items of group 0, so that checking r2 afterwards shows both effects:
  // r1 is cleared and the item of group 1 is left alone.
  other->SetChecked(true);
  r2->SetChecked(true);
  EXPECT_FALSE(r1->Checked());
  EXPECT_TRUE(r2->Checked());
  EXPECT_TRUE(other->Checked());
}

TEST(MenuItems, FormOwnedItemsSurviveEitherFreeingOrder) {
  // Items owned by the form and hung under a menu created after them:
  // the form frees the menu first, which frees the items.
  auto* form = new TForm(Application);
  form->AfterConstruction();
  std::vector<TMenuItem*> items;
  // Each item is known in two places, to the form as its owner and, once added below, to the menu
  // as its parent. Whichever goes first must sign off at the other.
  for (int i = 0; i < 3; ++i) items.push_back(new TMenuItem(form));
  auto* menu = new TPopupMenu(form);
  for (TMenuItem* i : items) menu->Items()->Add(i);
  auto* list = new TImageList(form);
  menu->SetImages(list);
  // Deleting the list has to clear the menu's pointer to it, as the next check shows.
  delete list;
  EXPECT_EQ(menu->Images(), nullptr);
  // An item deleted directly takes itself out of its parent, which leaves 2 of 3.
  delete items[1];
  EXPECT_EQ(menu->Items()->Count(), 2);
  delete form;  // no double free, no dangling parent
  SUCCEED();
}

// ---------------------------------------------------------------- layout

class MenuLayout : public ::testing::Test {
 protected:
  TPopupMenu menu{nullptr};
  std::vector<std::string> drawn;
  // Adds an item whose handlers ask for a w x h size and fill the row with one colour. Both run
  // only when the menu is measured and painted, so they capture their values by copy.
  TMenuItem* Owned(const std::string& caption, int w, int h, TColor colour) {
    TMenuItem* item = menu.Items()->AddItem(caption);
    item->OnMeasureItem = [w, h](TObject*, TCanvas&, int& width, int& height) {
      EXPECT_EQ(width, 0);  // owner measuring starts from nothing
      EXPECT_EQ(height, 0);
      width = w;
      height = h;
    };
    item->OnDrawItem = [this, caption, colour](TObject*, TCanvas& c, const TRect& r, bool selected) {
      // The star marks the selected row, so the log gives order and selection together.
      drawn.push_back(caption + (selected ? "*" : ""));
      c.Brush.Color = colour;
      c.FillRect(Rect(r.Left - 5, r.Top - 5, r.Right + 5, r.Bottom + 5));  // spills are clipped
    };
    return item;
  }
};

TEST_F(MenuLayout, OwnerDrawnItemsGetExactlyTheirMeasuredRows) {
  menu.SetOwnerDraw(true);
  TMenuItem* a = Owned("a", 40, 10, clRed);
  Owned("b", 60, 4, clLime);
  TMenuItem* hidden = Owned("hidden", 90, 30, clBlue);
  hidden->SetVisible(false);
  Owned("c", 20, 7, clBlue);

  TBitmap out;
  std::vector<TRect> rects;
  menu.PaintTo(out, a, &rects);
  // Frame, spare row, then the rows; every row as wide as the widest item
  // plus a check mark's width.
  EXPECT_EQ(rects[0], Rect(1, 2, 73, 12));
  EXPECT_EQ(rects[1], Rect(1, 12, 73, 16));
  // A hidden item keeps its place in the list with an empty rectangle, so the indices of rects
  // match those of the items.
  EXPECT_TRUE(rects[2].IsEmpty());
  EXPECT_EQ(rects[3], Rect(1, 16, 73, 23));
  // The widest visible item is 60 and the check mark adds 12, so rows are 72 wide and run from 1
  // to 73; the hidden item's 90 does not count. With the frame on both sides that is 74.
  // Downwards: 2 + 10 + 4 + 7 = 23, then a spare row and the frame make 25.
  EXPECT_EQ(out.Width(), 74);
  EXPECT_EQ(out.Height(), 25);
  EXPECT_EQ(drawn, (std::vector<std::string>{"a*", "b", "c"}));

  ColorRef frame = ColorToRGB(clBtnShadow);
  // The four corners, the middle of the top edge, and the left edge where the first two rows meet.
  // The handlers fill 5 pixels too far, so an unclipped fill would overwrite the frame here.
  for (TPoint p : {TPoint{0, 0}, TPoint{73, 0}, TPoint{0, 24}, TPoint{73, 24}, TPoint{30, 0}, TPoint{0, 12}})
    EXPECT_EQ(out.PixelColor(p.X, p.Y), frame) << p.X << "," << p.Y;
  // The spare rows repeat the first and last rows.
  EXPECT_EQ(out.PixelColor(30, 1), 0x0000FFu);
  EXPECT_EQ(out.PixelColor(30, 23), 0xFF0000u);
  // Row 14 belongs to "b". The last item, "c", fills from 16 - 5 = 11 downwards, so without
  // clipping this pixel would be blue.
  EXPECT_EQ(out.PixelColor(30, 14), 0x00FF00u);
}

TEST_F(MenuLayout, WithoutOwnerDrawTheHandlersAreNotAsked) {
  Owned("a", 40, 10, clRed);
  TBitmap out;
  std::vector<TRect> rects;
  menu.PaintTo(out, nullptr, &rects);
  EXPECT_TRUE(drawn.empty());
  EXPECT_GT(rects[0].Height(), 10);  // the standard height of a text row
  // Red would mean the draw handler had filled the row.
  EXPECT_NE(out.PixelColor(20, rects[0].Top + 1), 0x0000FFu);
}

TEST_F(MenuLayout, FailingHandlersLeaveTheMenuStanding) {
  menu.SetOwnerDraw(true);
  TMenuItem* bad = menu.Items()->AddItem("bad");
  bad->OnMeasureItem = [](TObject*, TCanvas&, int&, int&) { throw Exception("measure"); };
  bad->OnDrawItem = [](TObject*, TCanvas&, const TRect&, bool) { throw Exception("draw"); };
  // Comes after the failing item, so its red row shows that painting went on past both exceptions.
  Owned("good", 30, 9, clRed);
  TBitmap out;
  std::vector<TRect> rects;
  ASSERT_NO_THROW(menu.PaintTo(out, nullptr, &rects));
  EXPECT_GT(rects[0].Height(), 0);  // standard size instead
  EXPECT_EQ(out.PixelColor(10, rects[1].Top + 2), 0x0000FFu);
}

TEST_F(MenuLayout, StandardLookMarksSelectionDefaultAndDisabled) {
  TMenuItem* normal = menu.Items()->AddItem("Normal");
  // The same caption as the row above, so that any difference in ink comes from the bold font
  // alone.
  TMenuItem* bold = menu.Items()->AddItem("Normal");
  bold->SetDefault(true);
  TMenuItem* off = menu.Items()->AddItem("Off");
  off->SetEnabled(false);
  menu.Items()->AddSeparator();
  TBitmap out;
  std::vector<TRect> rects;
  menu.PaintTo(out, normal, &rects);
  // The selected row is highlighted edge to edge; its text is light.
  EXPECT_EQ(out.PixelColor(rects[0].Left, rects[0].Top), ColorToRGB(clHighlight));
  EXPECT_EQ(out.PixelColor(rects[1].Left, rects[1].Top), ColorToRGB(clMenu));
  // Counts the pixels that differ from the row's ground. The selected row has another ground than
  // the others, so the caller passes the colour.
  auto inkWidth = [&](const TRect& r, ColorRef ground) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += out.PixelColor(x, y) != ground;
    return n;
  };
  EXPECT_GT(inkWidth(rects[1], ColorToRGB(clMenu)), inkWidth(rects[0], ColorToRGB(clHighlight)));  // bold
  // Disabled text is grey: its darkest ink is far lighter than black text's.
  auto darkest = [&](const TRect& r) {
    // Looks at the green channel only, which is enough for black and grey text, and starts at the
    // brightest value so that any ink lowers it.
    int d = 255;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) d = std::min(d, GetGValue(out.PixelColor(x, y)));
    return d;
  };
  EXPECT_LT(darkest(rects[1]), 0x30);
  EXPECT_GE(darkest(rects[2]), 0x70);
  EXPECT_LT(darkest(rects[2]), 0xC0);
  EXPECT_EQ(rects[3].Height(), 7);
}

TEST_F(MenuLayout, StandardLookHidesTheSwatchGround) {
  TImageList list(nullptr);
  TBitmap icon;
  Swatch(icon, 0x0080FF, 0x005AB2);
  list.Add(icon, clWhite);
  menu.SetImages(&list);
  menu.Items()->AddItem("RGB VALUES", {}, 0);
  TBitmap out;
  std::vector<TRect> rects;
  // Painted once unselected and once selected, since the two rows have different grounds behind
  // the icon.
  for (const TMenuItem* selected : std::vector<const TMenuItem*>{nullptr, menu.Items()->Items(0)}) {
    menu.PaintTo(out, selected, &rects);
    int fuchsia = 0, swatch = 0;
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) {
        fuchsia += out.PixelColor(x, y) == 0xFF00FFu;
        swatch += out.PixelColor(x, y) == 0x0080FFu;
      }
    // The list was told that white is transparent, so its mask does not cover the fuchsia ground.
    // The menu's own drawing has to leave it out.
    EXPECT_EQ(fuchsia, 0);
    // The fill is 6 x 6 = 36 pixels: none may be lost, scaled or recoloured, selected or not.
    EXPECT_EQ(swatch, 36);
  }
  // The list is a local and dies before the fixture's menu, so the menu lets go of it first.
  menu.SetImages(nullptr);
}

// ---------------------------------------------------------------- popping up

// Runs `drive` on the open menu (other than `except`) once it shows.
void WhenShown(std::function<void(QMenu*)> drive, QMenu* except = nullptr) {
  auto* poll = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(poll, &QTimer::timeout, [poll, drive, started, except] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu && menu != except && menu->isVisible()) {
      poll->stop();
      poll->deleteLater();
      drive(menu);
      return;
    }
    if (started->elapsed() > 10000) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(5);
}

void Key(QWidget* w, int key, const QString& text = {}) {
  // sendEvent delivers at once, so the menu has handled the key by the time this returns.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint p) {
  // Qt tells the button that caused an event from the buttons held after it: a press has both, a
  // release only the first, a move neither.
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class Popping : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->AfterConstruction();
    menu = new TPopupMenu(form);
    // Logs the caption as stored, ampersand included, so the tests expect "&Copy" and not "Copy".
    auto log = [this](TObject* s) { clicks.push_back(static_cast<TMenuItem*>(s)->Caption()); };
    header = menu->Items()->AddItem("HEADER");
    header->SetDefault(true);
    menu->Items()->AddSeparator();
    copy = menu->Items()->AddItem("&Copy", log);
    // Has a click handler although it is disabled, so a click that got through would appear in the
    // log.
    off = menu->Items()->AddItem("Disabled", log);
    off->SetEnabled(false);
    del = menu->Items()->AddItem("&Delete Color 8", log);
    sub = menu->Items()->AddItem("&RGB Values");
    sub->AddItem("255,128,0", log);
    sub->AddItem("(255,128,0)", log);
  }
  void TearDown() override { delete form; }
  void PopupAndSettle(int x = 100, int y = 120) {
    menu->Popup(x, y);
    // The click is posted to the event queue when the menu closes, so a few rounds of the loop are
    // needed before `clicks` can be read.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // Looks for the action text with its ampersand. A missing caption records a failure and gives
  // the point 0,0, so the test goes on.
  QPoint Centre(QMenu* m, const std::string& caption) {
    for (QAction* a : m->actions())
      if (a->text().toStdString() == caption) return m->actionGeometry(a).center();
    ADD_FAILURE() << "no item " << caption;
    return {};
  }
  TForm* form = nullptr;
  TPopupMenu* menu = nullptr;
  TMenuItem *header = nullptr, *copy = nullptr, *off = nullptr, *del = nullptr, *sub = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(Popping, KeysChooseAnItemWhoseClickRunsAfterTheMenuCloses) {
  WhenShown([](QMenu* m) {
    Key(m, Qt::Key_Down);  // HEADER
    Key(m, Qt::Key_Down);  // the separator is skipped: &Copy
    Key(m, Qt::Key_Return);
  });
  menu->Popup(100, 120);
  EXPECT_TRUE(clicks.empty());  // posted, as a menu command is
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(clicks, std::vector<std::string>{"&Copy"});
}

TEST_F(Popping, AccessKeyChoosesItsItem) {
  // "Disabled" begins with a D too, but only "&Delete Color 8" marks it as its access key.
  WhenShown([](QMenu* m) { Key(m, Qt::Key_D, "d"); });
  PopupAndSettle();
  EXPECT_EQ(clicks, std::vector<std::string>{"&Delete Color 8"});
}

TEST_F(Popping, MouseClickChoosesTheItemUnderThePointer) {
  WhenShown([this](QMenu* m) {
    QPoint p = Centre(m, "&Copy");
    Mouse(m, QEvent::MouseMove, p);
    EXPECT_EQ(m->activeAction()->text(), "&Copy");
    Mouse(m, QEvent::MouseButtonPress, p);
    Mouse(m, QEvent::MouseButtonRelease, p);
  });
  PopupAndSettle();
  EXPECT_EQ(clicks, std::vector<std::string>{"&Copy"});
}

TEST_F(Popping, DisabledItemsAndEscapeChooseNothing) {
  WhenShown([this](QMenu* m) {
    QPoint p = Centre(m, "Disabled");
    Mouse(m, QEvent::MouseMove, p);
    Mouse(m, QEvent::MouseButtonPress, p);
    Mouse(m, QEvent::MouseButtonRelease, p);
    // Clicking a disabled item may leave the menu open, and Popup would then wait on. Escape
    // closes it without a choice.
    if (m->isVisible()) Key(m, Qt::Key_Escape);
  });
  PopupAndSettle();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Popping, SubMenusOpenWithTheArrowKey) {
  WhenShown([](QMenu* m) {
    Key(m, Qt::Key_R, "r");  // opens "&RGB Values"
    WhenShown(
        [](QMenu* inner) {
          // Whether the submenu opens with its first entry selected is left open here. After this
          // line it is selected in either case, and one more Down reaches the second.
          if (!inner->activeAction()) Key(inner, Qt::Key_Down);
          Key(inner, Qt::Key_Down);
          Key(inner, Qt::Key_Return);
        },
        m);
  });
  PopupAndSettle();
  EXPECT_EQ(clicks, std::vector<std::string>{"(255,128,0)"});
}

TEST_F(Popping, OnPopupAndObserversRunBeforeTheMenuIsBuilt) {
  std::vector<std::string> order;
  menu->OnPopup = [&](TObject*) {
    order.push_back("popup");
    copy->SetCaption("&Copy 255,128,0");
  };
  int id = AddPopupObserver([&](TPopupMenu& m) { order.push_back(&m == menu ? "observer" : "other"); });
  std::string shown;
  WhenShown([&](QMenu* m) {
    // Each text is followed by a bar and the separator's is empty, giving "HEADER||&Copy
    // 255,128,0|...". A search with bars on both sides therefore matches whole captions.
    for (QAction* a : m->actions()) shown += a->text().toStdString() + "|";
    Key(m, Qt::Key_Escape);
  });
  PopupAndSettle();
  // The observer holds references to locals of this test and is registered outside the menu, so it
  // must be removed before they go.
  RemovePopupObserver(id);
  EXPECT_EQ(order, (std::vector<std::string>{"popup", "observer"}));
  EXPECT_NE(shown.find("|&Copy 255,128,0|"), std::string::npos) << shown;
}

TEST_F(Popping, HoverRepaintsTheItemSelected) {
  menu->SetOwnerDraw(true);
  std::vector<std::pair<std::string, bool>> draws;
  copy->OnDrawItem = [&](TObject* s, TCanvas& c, const TRect& r, bool selected) {
    draws.emplace_back(static_cast<TMenuItem*>(s)->Caption(), selected);
    c.Brush.Color = selected ? clRed : clWhite;
    c.FillRect(r);
  };
  QRgb before = 0, after = 0;
  WhenShown([&, this](QMenu* m) {
    QPoint p = Centre(m, "&Copy");
    // grab() paints the menu into a picture, which calls the draw handler: white before the
    // pointer arrives, red once the item is selected.
    before = m->grab().toImage().pixel(p);
    Mouse(m, QEvent::MouseMove, p);
    after = m->grab().toImage().pixel(p);
    Key(m, Qt::Key_Escape);
  });
  PopupAndSettle();
  EXPECT_EQ(before, qRgb(255, 255, 255));
  EXPECT_EQ(after, qRgb(255, 0, 0));
  // back() on an empty vector is undefined, so the test stops here if nothing was drawn.
  ASSERT_FALSE(draws.empty());
  EXPECT_TRUE(draws.back().second);
}

TEST_F(Popping, OpensAtThePointAndRightToLeftMenusEndThere) {
  QRect normal, mirrored;
  WhenShown([&](QMenu* m) {
    normal = m->geometry();
    Key(m, Qt::Key_Escape);
  });
  PopupAndSettle(300, 200);
  menu->SetBiDiMode(bdRightToLeft);
  WhenShown([&](QMenu* m) {
    mirrored = m->geometry();
    Key(m, Qt::Key_Escape);
  });
  PopupAndSettle(300, 200);
  EXPECT_EQ(normal.topLeft(), QPoint(300, 200));
  // QRect::right() is the last column inside, left + width - 1. Adding 1 gives the edge, so the
  // menu covers columns up to 299.
  EXPECT_EQ(mirrored.right() + 1, 300);
  EXPECT_EQ(mirrored.top(), 200);
}

TEST_F(Popping, AnItemFreedWhileItsClickIsPendingIsNotClicked) {
  WhenShown([](QMenu* m) { Key(m, Qt::Key_C, "c"); });
  menu->Popup(100, 120);
  // Popup has returned with the click still queued. The item is taken out and freed before the
  // loop runs, so delivery must notice that its target is gone.
  menu->Items()->Remove(copy);
  delete copy;
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
