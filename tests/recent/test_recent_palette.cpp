// The recent picks window on the offscreen platform: slots, picks, the
// hover highlight, the clip popup, copying, deleting, clearing, closing.
#include <QKeyEvent>
#include <QMenu>

#include <tuple>

#include "platform/os/Clipbrd.h"
#include "platform/os/RegIniFile.h"
#include "RecentGui.h"

namespace {

// The closing test reads Left and Top back from this key, so it has to match the path the window
// writes to.
constexpr const char* kRecentKey = "Software\\Korvane\\Freeware\\Mavisto 1.5\\Recent Picks Window";
// Three different channel values, so a swapped red, green or blue shows up in captions and pixels
// alike.
constexpr ColorRef kOrange = RGB(255, 128, 0);

// A distinct colour per pick number.
ColorRef Pick(int n) { return RGB(n, 2 * n, 3 * n); }

// Adds to the shared window fixture a record of the last popup menu and two readers of slot state,
// so the tests can compare whole slots instead of single properties.
class RecentPalette : public RecentWindows {
 protected:
  void SetUp() override {
    RecentWindows::SetUp();
    // With the hook set, the test gets the menu pointer and can click its items directly. One test
    // below removes the hook to drive the real popup.
    recent->PopupHook = [this](TPopupMenu* menu, int, int) { popped = menu; };
  }
  // Opens slot i's popup (through a real click) and returns the menu.
  TPopupMenu* OpenClipPopup(int i) {
    // Reset first, so that a click which opens nothing returns null and not the menu of an earlier
    // call.
    popped = nullptr;
    recent->Show();
    ClickOn(recent, Clip(i));
    return popped;
  }
  // An empty slot is more than a disabled one: it must also be back to transparent, white and the
  // grey flat border, or traces of a removed colour would go unnoticed.
  bool Empty(int i) const {
    TZoPanel* c = Clip(i);
    return !c->Enabled() && c->Transparent() && c->Color() == clWhite && c->FlatColor() == 0xC5C5C5;
  }
  // Returns the highlighted slots in ascending order, so comparing with a one-element vector also
  // proves that no other slot is rounded.
  std::vector<int> Rounded() const {
    std::vector<int> out;
    for (int i = 0; i < kRecentSlots; ++i)
      if (Clip(i)->BorderOuter() == fsFlatRounded) out.push_back(i);
    return out;
  }
  TPopupMenu* popped = nullptr;
};

TEST_F(RecentPalette, StartsEmptyWithEverySlotAtItsPlaceAndHint) {
  // The spacing is not quite even (32 pixels, then 31 for the last column), so the offsets are
  // listed, not computed. Slot i sits in column i % 6 and row i / 6: slot 26 is column 2, row 4,
  // at (69, 130).
  const int xs[6] = {5, 37, 69, 101, 133, 164};
  const int ys[6] = {4, 36, 67, 98, 130, 162};
  EXPECT_EQ(recent->phhdrclips->BoundsRect(), Bounds(12, 34, 197, 195));
  EXPECT_EQ(recent->ClientWidth(), 222);
  EXPECT_EQ(recent->ClientHeight(), 256);
  for (int i = 0; i < kRecentSlots; ++i) {
    SCOPED_TRACE(i);
    TZoPanel* c = Clip(i);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), "clip" + std::to_string(i));
    EXPECT_EQ(c->Parent(), recent->phhdrclips);
    EXPECT_EQ(c->BoundsRect(), Bounds(xs[i % 6], ys[i / 6], 28, 28));
    EXPECT_EQ(c->Hint(), "Color " + std::to_string(i + 1));
    EXPECT_TRUE(c->ShowHint());
    EXPECT_EQ(c->Cursor(), 5);
    EXPECT_EQ(c->BorderOuter(), fsFlat);
    // Slot 26 carries its own border grey, slightly lighter than the clSilver of the other slots.
    EXPECT_EQ(c->BorderColor(), i == 26 ? TColor(0xC5C5C5) : clSilver);
    EXPECT_TRUE(Empty(i));
  }
  EXPECT_EQ(recent->RecentCount(), 0);
  EXPECT_EQ(recent->lbpicked->Caption(), "");
  EXPECT_FALSE(recent->btclear->Enabled());
  EXPECT_FALSE(recent->btsave->Enabled());
  EXPECT_TRUE(recent->ficoc->Visible());
  EXPECT_FALSE(recent->ficog->Visible());
  EXPECT_TRUE(Screen->HasCursor(5));
}

TEST_F(RecentPalette, FrameShowsItsDesignedGreyGradientNotTheDesktopScheme) {
  // Down the column of gaps between the first two columns: $F7F7F7 at the
  // top running to $EBEBEB at the bottom, grey throughout.
  const TPoint origin = recent->phhdrclips->ClientToForm({0, 0});
  TBitmap& r = recent->Raster();
  // The first column ends at x 33 and the second starts at 37, so x 35 hits bare frame on every
  // row. The samples lie a few pixels inside the edges, hence the small tolerance in the limits
  // below.
  const ColorRef top = r.PixelColor(origin.X + 35, origin.Y + 2);
  const ColorRef bottom = r.PixelColor(origin.X + 35, origin.Y + 192);
  for (ColorRef c : {top, bottom}) {
    EXPECT_EQ(GetRValue(c), GetGValue(c));
    EXPECT_EQ(GetGValue(c), GetBValue(c));
  }
  EXPECT_GE(GetRValue(top), 0xF5);
  EXPECT_LE(GetRValue(bottom), 0xED);
  EXPECT_GE(GetRValue(bottom), 0xEB);
}

TEST_F(RecentPalette, APickFillsTheFirstFreeSlotAndShowsThere) {
  recent->AddRecentPick(RGB(255, 0, 0));
  TZoPanel* c = Clip(0);
  EXPECT_TRUE(c->Enabled());
  EXPECT_FALSE(c->Transparent());
  EXPECT_EQ(c->Color(), RGB(255, 0, 0));
  // Per channel (60 * 197 + 195 * round(0.7 * ch)) div 256: red 178 -> 181, zero -> 46.
  EXPECT_EQ(c->FlatColor(), RGB(181, 46, 46));
  EXPECT_TRUE(Empty(1));
  EXPECT_EQ(recent->lbpicked->Caption(), "1 color");
  EXPECT_TRUE(recent->btclear->Enabled());
  EXPECT_TRUE(recent->btsave->Enabled());
  TPoint centre = CentreOf(c);
  // Reads the painted pixel as well, since the properties could be right while the slot was not
  // redrawn.
  EXPECT_EQ(recent->Raster().PixelColor(centre.X, centre.Y), RGB(255, 0, 0));
}

TEST_F(RecentPalette, TheSameColourTwiceFillsTwoSlots) {
  Fill({kOrange, kOrange});
  EXPECT_EQ(recent->RecentColors(), (std::vector<ColorRef>{kOrange, kOrange}));
  EXPECT_EQ(Clip(1)->Color(), kOrange);
  EXPECT_EQ(recent->lbpicked->Caption(), "2 colors");
}

TEST_F(RecentPalette, The37thPickDropsTheOldestAndTheHintsStayWithTheSlots) {
  // Pick(1) falls out when the 37th arrives, so slot i ends up with Pick(i + 2): slot 0 holds
  // Pick(2) and slot 35 holds Pick(37). The hints keep counting from 1 by slot.
  for (int n = 1; n <= 37; ++n) recent->AddRecentPick(Pick(n));
  ASSERT_EQ(recent->RecentCount(), 36);
  for (int i = 0; i < kRecentSlots; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recent->RecentColors()[std::size_t(i)], Pick(i + 2));
    EXPECT_EQ(Clip(i)->Color(), Pick(i + 2));
    EXPECT_EQ(Clip(i)->Hint(), "Color " + std::to_string(i + 1));
  }
  EXPECT_EQ(recent->lbpicked->Caption(), "36 colors");
}

TEST_F(RecentPalette, DeletingSlot0OfThreeMovesTheOthersDown) {
  Fill({Pick(1), Pick(2), Pick(3)});
  ASSERT_EQ(OpenClipPopup(0), recent->popclip);
  EXPECT_EQ(recent->deletepop->Caption(), "&Delete Color 1");
  recent->deletepop->Click();
  EXPECT_EQ(recent->RecentColors(), (std::vector<ColorRef>{Pick(2), Pick(3)}));
  EXPECT_EQ(Clip(0)->Color(), Pick(2));
  EXPECT_EQ(Clip(1)->Color(), Pick(3));
  // The border shade must move down with its colour. Pick(3) is (3, 6, 9), scaled to (2, 4, 6),
  // and mixes to (47, 49, 50).
  EXPECT_EQ(Clip(1)->FlatColor(), MixColors(0xC5C5C5, ScaleColor(Pick(3), 70), 60));
  EXPECT_TRUE(Empty(2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Clip(i)->Hint(), "Color " + std::to_string(i + 1));
  EXPECT_EQ(recent->lbpicked->Caption(), "2 colors");
}

// The last slot has no successor to move down, which makes it the boundary case of the shift.
TEST_F(RecentPalette, DeletingSlot35OfAFullPaletteEmptiesOnlyIt) {
  for (int n = 1; n <= 36; ++n) recent->AddRecentPick(Pick(n));
  ASSERT_EQ(OpenClipPopup(35), recent->popclip);
  recent->deletepop->Click();
  ASSERT_EQ(recent->RecentCount(), 35);
  for (int i = 0; i < 35; ++i) EXPECT_EQ(Clip(i)->Color(), Pick(i + 1));
  EXPECT_TRUE(Empty(35));
  EXPECT_EQ(recent->lbpicked->Caption(), "35 colors");
}

TEST_F(RecentPalette, Slot7PopupNamesColor8AndCarriesItsValuesAndSwatch) {
  for (int n = 1; n <= 7; ++n) recent->AddRecentPick(Pick(n));
  recent->AddRecentPick(kOrange);
  recent->AddRecentPick(Pick(9));
  // Images 0 to 6 are the fixed menu icons; the swatch is added behind them as image 7 when the
  // popup opens.
  EXPECT_EQ(recent->Menimal()->Count(), 7);

  ASSERT_EQ(OpenClipPopup(7), recent->popclip);
  EXPECT_EQ(recent->CClName->Caption(), "COLOR 8");
  EXPECT_TRUE(recent->CClName->Default());
  EXPECT_EQ(recent->deletepop->Caption(), "&Delete Color 8");
  // The tag is the zero-based slot, while the captions count from 1.
  EXPECT_EQ(recent->deletepop->Tag, 7);
  std::vector<std::string> rgbHex;
  for (TMenuItem* item : recent->RGBItems) rgbHex.push_back(item->Caption());
  for (TMenuItem* item : recent->HEXItems) rgbHex.push_back(item->Caption());
  EXPECT_EQ(rgbHex, (std::vector<std::string>{"255,128,0", "(255,128,0)", "rgb(255,128,0)", "RGB(255,128,0)", "255",
                                              "128", "0", "FF8000", "#FF8000", "ff8000", "#ff8000"}));

  // The swatch icon: fuchsia ground, ring ScaleColor(c, 70) = (178, 90, 0), the colour inside.
  TImageList* images = recent->Menimal();
  ASSERT_EQ(images->Count(), 8);
  EXPECT_EQ(recent->CClName->ImageIndex(), 7);
  const TBitmap& icon = images->Image(7);
  // The ring runs from 4 to 11 and the colour fills 5 to 10, so these points test both sides of
  // each edge at two opposite corners.
  EXPECT_EQ(icon.PixelColor(3, 3), clFuchsia);
  EXPECT_EQ(icon.PixelColor(4, 4), RGB(178, 90, 0));
  EXPECT_EQ(icon.PixelColor(11, 11), RGB(178, 90, 0));
  EXPECT_EQ(icon.PixelColor(5, 5), kOrange);
  EXPECT_EQ(icon.PixelColor(10, 10), kOrange);
  EXPECT_EQ(icon.PixelColor(12, 12), clFuchsia);

  // The structure below the header, the order of the Part's menu.
  std::vector<std::string> top;
  for (int i = 0; i < recent->popclip->Items()->Count(); ++i)
    top.push_back(recent->popclip->Items()->Items(i)->Caption());
  EXPECT_EQ(top, (std::vector<std::string>{"COLOR 8", "-", "&RGB Values", "&HEX Values", "&CMYK Values", "HS&B Values",
                                           "-", "&Delete Color 8"}));
  EXPECT_EQ(recent->deletepop->ImageIndex(), 3);
  // A separator splits the four whole-value forms from the single components. It counts as an
  // item: CMYK has 4 + 1 + 4 = 9 and HSB 4 + 1 + 3 = 8.
  EXPECT_EQ(recent->RGBValues1->Items(4)->Caption(), "-");
  EXPECT_EQ(recent->CMYKValues1->Count(), 9);
  EXPECT_EQ(recent->HSBValues1->Count(), 8);

  recent->deletepop->Click();
  EXPECT_EQ(recent->RecentCount(), 8);
  EXPECT_EQ(Clip(7)->Color(), Pick(9));
  EXPECT_TRUE(Empty(8));
}

TEST_F(RecentPalette, ImageSevenIsRebuiltAtEachPopupAndWhiteIsSeeThrough) {
  Fill({kOrange, clWhite});
  ASSERT_TRUE(OpenClipPopup(0));
  ASSERT_TRUE(OpenClipPopup(1));
  TImageList* images = recent->Menimal();
  // Still 8 after two popups: the swatch replaces the previous one and the list does not grow.
  ASSERT_EQ(images->Count(), 8);
  // A mask value of 255 marks a see-through pixel. White is the case where the inside drops out
  // and the ring alone outlines the swatch.
  EXPECT_EQ(images->Mask(7).PixelColor(5, 5) & 0xFF, 255u);  // the white inside is masked
  EXPECT_EQ(images->Mask(7).PixelColor(4, 4) & 0xFF, 0u);    // its ring (178, 178, 178) is not
  EXPECT_EQ(images->Image(7).PixelColor(4, 4), RGB(178, 178, 178));
}

TEST_F(RecentPalette, CopyItemsPutTheirTextOnTheClipboard) {
  Fill({RGB(255, 0, 0), RGB(12, 34, 56)});
  ASSERT_TRUE(OpenClipPopup(0));
  recent->HEXItems[2]->Click();
  EXPECT_EQ(ClipboardText(), "ff0000");
  ASSERT_TRUE(OpenClipPopup(1));
  recent->RGBItems[5]->Click();  // RGBg
  EXPECT_EQ(ClipboardText(), "34");
  // The popup is not reopened here, so the items still carry the captions of slot 1 from the last
  // opening.
  recent->CMYItems[2]->Click();  // CMY2
  EXPECT_EQ(ClipboardText(), "cmyk(" + FormatColor(RGB(12, 34, 56), 2) + ")");
}

// Sends press and release straight to the given widget, so the result does not depend on which
// window has the keyboard focus.
void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

TEST_F(RecentPalette, TheRealPopupCopiesHex2OfPureRedChosenByKeys) {
  // Without the hook the click opens a real QMenu.
  recent->PopupHook = nullptr;
  Fill({RGB(255, 0, 0)});
  recent->Show();
  // A known text beforehand proves that the final clipboard content came from this menu choice.
  CopyTextToClipboard("before");
  // Finds the active popup other than the given one. Passing the top menu makes the second wait
  // hold until the submenu has taken over.
  auto openMenu = [](QMenu* except) {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return m && m != except && m->isVisible() ? m : nullptr;
  };
  QMenu* top = nullptr;
  // Declared out here so that the inner watcher outlives the callback that creates it.
  std::unique_ptr<WhenReady> sub;
  // Set up before the click, so it is already waiting when the menu appears.
  WhenReady open([&] { return openMenu(nullptr) != nullptr; },
                 [&] {
                   top = openMenu(nullptr);
                   Key(top, Qt::Key_H, "h");  // "&HEX Values" opens its submenu
                   sub = std::make_unique<WhenReady>([&] { return openMenu(top) != nullptr; },
                                                     [&] {
                                                       QMenu* hex = openMenu(top);
                                                       Key(hex, Qt::Key_Down);  // from HEX0, selected on opening
                                                       Key(hex, Qt::Key_Down);
                                                       Key(hex, Qt::Key_Return);
                                                     });
                 });
  ClickOn(recent, Clip(0));
  Pump(10);
  // Checked first, so a menu that never opened is reported as such and not as a wrong clipboard
  // text.
  ASSERT_TRUE(open.done);
  ASSERT_TRUE(sub && sub->done);
  EXPECT_EQ(ClipboardText(), "ff0000");
}

TEST_F(RecentPalette, HoverRoundsOnlyTheEnteredFilledClip) {
  for (int n = 1; n <= 6; ++n) recent->AddRecentPick(Pick(n));
  recent->Show();
  const TPoint frame = recent->phhdrclips->ClientToForm({0, 0});
  MoveTo(recent, CentreOf(Clip(3)));
  EXPECT_EQ(Rounded(), std::vector<int>{3});
  MoveTo(recent, CentreOf(Clip(4)));
  EXPECT_EQ(Rounded(), std::vector<int>{4});
  // Clip 4 covers x 133 to 160 and clip 5 starts at 164, so 162 lies between them, at a height
  // inside the first row.
  MoveTo(recent, {frame.X + 162, frame.Y + 18});  // the gap between clips 4 and 5
  EXPECT_EQ(Rounded(), std::vector<int>{});
  MoveTo(recent, CentreOf(Clip(3)));
  MoveTo(recent, CentreOf(Clip(20)));  // an empty slot
  EXPECT_EQ(Rounded(), std::vector<int>{});
  MoveTo(recent, CentreOf(Clip(3)));
  MoveTo(recent, {5, 245});  // off the frame, onto the skin
  // The highlight is dropped by moving over the frame or an empty slot; a jump straight to the
  // skin leaves clip 3 rounded.
  EXPECT_EQ(Rounded(), std::vector<int>{3});
}

TEST_F(RecentPalette, ClearingAsksAndOnlyYesEmptiesThePalette) {
  Fill({Pick(1), Pick(2), Pick(3)});
  recent->Show();
  // A clip is highlighted before clearing, so the check after Yes also shows that its border goes
  // back to flat.
  MoveTo(recent, CentreOf(Clip(1)));
  ASSERT_EQ(Rounded(), std::vector<int>{1});
  std::vector<TMessageDlgRequest> asked;
  // The hook captures this by reference, so changing it later changes the reply to the next
  // question.
  int answer = mrNo;
  SetMessageDlgHook([&](const TMessageDlgRequest& r) {
    asked.push_back(r);
    return answer;
  });
  ClickOn(recent, recent->btclear);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, "Clear the recent picks?");
  EXPECT_EQ(asked[0].Type, mtConfirmation);
  EXPECT_EQ(asked[0].Buttons, mbYesNo);
  EXPECT_EQ(recent->RecentCount(), 3);

  answer = mrYes;
  ClickOn(recent, recent->btclear);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(recent->RecentCount(), 0);
  for (int i = 0; i < kRecentSlots; ++i) {
    EXPECT_TRUE(Empty(i)) << i;
    EXPECT_EQ(Clip(i)->BorderOuter(), fsFlat) << i;
  }
  EXPECT_EQ(recent->lbpicked->Caption(), "");
  EXPECT_FALSE(recent->btclear->Enabled());
  EXPECT_FALSE(recent->btsave->Enabled());
}

TEST_F(RecentPalette, ClosingStoresThePlaceAndTellsThePicker) {
  int closed = 0;
  recent->AfterClose = [&] { ++closed; };
  recent->SetBounds(300, 200, 222, 256);
  recent->Show();
  Pump();
  ClickOn(recent, recent->btsisclose);
  EXPECT_FALSE(recent->Visible());
  EXPECT_EQ(closed, 1);
  {
    TRegIniFile store(kRecentKey);
    // The default of -1 cannot be mistaken for a stored position, so a missing entry fails the
    // check.
    EXPECT_EQ(store.ReadInteger("", "Left", -1), 300);
    EXPECT_EQ(store.ReadInteger("", "Top", -1), 200);
  }
  // The desktop's close button does the same, and the palette stays.
  recent->AddRecentPick(kOrange);
  // A different place from the first closing, so the values left in the store by that one cannot
  // satisfy the checks below.
  recent->SetBounds(310, 220, 222, 256);
  recent->Show();
  Pump();
  recent->HostWidget()->close();
  EXPECT_FALSE(recent->Visible());
  EXPECT_EQ(closed, 2);
  TRegIniFile store(kRecentKey);
  EXPECT_EQ(store.ReadInteger("", "Left", -1), 310);
  EXPECT_EQ(recent->RecentCount(), 1);
}

TEST_F(RecentPalette, ThePickersImageListServesThePopupsUntilItIsFreed) {
  auto* shared = new TImageList(picker);
  TBitmap copyIcon(16, 16);
  // Seven icons, as many as the window's own list has, so the swatch again lands at index 7.
  for (int i = 0; i < 7; ++i) shared->Add(copyIcon, clNone);
  recent->SetMenimal(shared);
  EXPECT_EQ(recent->popclip->Images(), shared);
  EXPECT_EQ(recent->popsave->Images(), shared);
  recent->AddRecentPick(kOrange);
  ASSERT_TRUE(OpenClipPopup(0));
  EXPECT_EQ(shared->Count(), 8);
  EXPECT_EQ(shared->Image(7).PixelColor(5, 5), kOrange);
  // The window must notice that the list is gone and fall back to its own, or the popups would
  // keep a dangling pointer.
  delete shared;
  EXPECT_NE(recent->Menimal(), nullptr);
  // Seven and not eight: the earlier swatch went into the shared list and left this one untouched.
  // The next popup then has to work with it.
  EXPECT_EQ(recent->Menimal()->Count(), 7);  // its own design images
  ASSERT_TRUE(OpenClipPopup(0));
  EXPECT_EQ(recent->popclip->Images(), recent->Menimal());
}

TEST_F(RecentPalette, SaveButtonOffersTheSixKinds) {
  recent->AddRecentPick(kOrange);
  recent->Show();
  ClickOn(recent, recent->btsave);
  ASSERT_EQ(popped, recent->popsave);
  std::vector<std::tuple<std::string, int, bool>> items;
  for (int i = 0; i < popped->Items()->Count(); ++i) {
    const TMenuItem* item = popped->Items()->Items(i);
    items.emplace_back(item->Caption(), item->ImageIndex(), item->HasBitmap());
  }
  // The kinds for other programs carry their own pictures: menimal ends at the swatch slot.
  EXPECT_EQ(items, (std::vector<std::tuple<std::string, int, bool>>{{"Save as &QCS Color Scheme", 4, false},
                                                                    {"-", -1, false},
                                                                    {"Save as &HTML Page", 5, false},
                                                                    {"-", -1, false},
                                                                    {"Save as &Text File", 6, false},
                                                                    {"-", -1, false},
                                                                    {"Save as &GIMP Palette", -1, true},
                                                                    {"-", -1, false},
                                                                    {"Save as &CSS Variables", -1, true},
                                                                    {"-", -1, false},
                                                                    {"Save as &JSON Tokens", -1, true}}));
  EXPECT_EQ(recent->SaveasGIMPPalette1->Bitmap().Width(), 16);
}

}  // namespace
