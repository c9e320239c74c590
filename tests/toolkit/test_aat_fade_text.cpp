// The fade text: tagged lines drawn in their styles, the 25 ms cross-fade,
// the line timer, RepeatCount and OnComplete, Active switching, the delay
// limits, the collections' rules and the render memo.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <ctime>
#include <functional>

#include "LabelScene.h"
#include "platform/os/Shell.h"

namespace {

const TColor kBack = RGB(0xEF, 0xEF, 0xEF);
const int kW = 65, kH = 13;

TFont Title1Font() { return ArialFont(-9, RGB(0x83, 0x83, 0x83)); }
TFont HintFont() { return ArialFont(-11, RGB(0x97, 0x97, 0x97)); }

void SetTitle1Effect(TZoAATEffect& e) {
  TZoAATShadow& s = e.Shadow();
  s.SetEnabled(true);
  s.SetBlur(50);
  s.SetAlpha(60);
  s.SetColor(clSilver);
  s.SetOffsetX(1);
  s.SetOffsetY(1);
}

// The picker's hint as its form data builds it; Loaded starts it.
class FadeTextTest : public ::testing::Test {
 protected:
  // Leaves text pointing at a new control with one font item, Title1, and eight label items in a
  // fixed order that some tests index into. With load false the form stays in its loading state,
  // so a test can set more properties before it calls AfterConstruction itself and the first line
  // starts.
  TZoAATFadeText* Make(const std::vector<std::string>& lines, bool load = true) {
    f.form->BeginLoading();
    text = f.Add<TZoAATFadeText>(142, 85, kW, kH);
    text->Font().Assign(HintFont());
    text->Text().SetFadeDelay(300);
    text->Text().SetQuality(aqHigh);
    text->Text().SetBackColor(kBack);
    text->Text().SetLines(lines);
    TFontLabel& title = text->Fonts().Add();
    title.SetName("Title1");
    title.SetFont(Title1Font());
    SetTitle1Effect(title.Effect());
    const std::pair<const char*, TLabelStyle> styles[] = {{"Left", lsLeftJustify},
                                                          {"Center", lsCenter},
                                                          {"Right", lsRightJustify},
                                                          {"Owner", lsRegOwner},
                                                          {"Organization", lsRegOrganization},
                                                          {"AppTitle", lsAppTitle},
                                                          {"Date", lsDate},
                                                          {"Time", lsTime}};
    for (auto [name, style] : styles) {
      TUserLabel& l = text->Labels().Add();
      l.SetName(name);
      l.SetStyle(style);
    }
    if (load) f.form->AfterConstruction();
    return text;
  }
  // Calls the handler directly, so a fade advances by exactly one step without waiting for 25 ms
  // to pass.
  void FadeTick() { text->FadeTimer().OnTimer(&text->FadeTimer()); }
  void LineTick() { text->LineTimer().OnTimer(&text->LineTimer()); }
  void FadeToEnd() {
    // The limit keeps a fade that never stops from hanging the test. A delay of 300 needs 13 ticks
    // and one of 600 needs 26, so 100 is ample.
    for (int i = 0; i < 100 && text->FadeTimer().Enabled(); ++i) FadeTick();
  }
  // A line as the engine draws it alone, over the background colour.
  TBitmapPtr Expected(const std::string& s, const TFont& font, const TZoAATEffect& effect, TAlignment a,
                      TTextLayout layout = tlCenter) {
    auto e = Filled(kW, kH, kBack);
    const TSize ext = EngineExtent(s, font, effect, aqHigh);
    // With an extent 40 wide, the 65 pixel control gives x = 25 for right and (65 - 40) / 2 = 12
    // for centre. The rounding here must be the same as in the control, since a shift of one pixel
    // fails the comparison.
    const int x = a == taLeftJustify ? 0 : a == taRightJustify ? kW - ext.cx : (kW - ext.cx) / 2;
    const int y = layout == tlTop ? 0 : layout == tlBottom ? kH - ext.cy : (kH - ext.cy) / 2;
    EngineTextOut(*e, x, y, s, font, effect, aqHigh);
    return e;
  }
  TBitmapPtr Title1(const std::string& s, TAlignment a = taCenter) {
    TZoAATEffect e;
    SetTitle1Effect(e);
    return Expected(s, Title1Font(), e, a);
  }
  TBitmapPtr OnScreen() { return Crop(f.Raster(), text->BoundsRect()); }

  TLabelForm f{222, 124, clWhite};
  // Set by Make and not owned here; after f.form is replaced it must not be used until Make has
  // run again.
  TZoAATFadeText* text = nullptr;
};

std::string Strftime(const char* format, std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  // strftime fills buf before the string is built from it, and its result is the length. A text
  // that does not fit gives 0 and so an empty string.
  return std::string(buf, std::strftime(buf, sizeof buf, format, &local));
}

}  // namespace

TEST_F(FadeTextTest, ThePickersHintFadesInInThirteenTicksOf25ms) {
  Make({"<Title1><Center>press any key", "<Title1><Center>to pick a color"});
  EXPECT_EQ(text->LineIndex(), 0);
  EXPECT_EQ(text->ShownLevel(), 0);
  EXPECT_TRUE(text->LineTimer().Enabled());
  EXPECT_EQ(text->LineTimer().Interval(), 3000);
  EXPECT_TRUE(text->FadeTimer().Enabled());
  EXPECT_EQ(text->FadeTimer().Interval(), 25);
  EXPECT_TRUE(SameBitmap(*Filled(kW, kH, kBack), *OnScreen())) << "it starts from the bare background";

  std::vector<int> levels;
  while (text->FadeTimer().Enabled() && levels.size() < 20) {
    FadeTick();
    levels.push_back(text->ShownLevel());
  }
  // One step is 25 / 300 of the full range, cut down to 21. Twelve steps reach 252, and the
  // thirteenth would give 273, so it is held at 255 and the timer stops.
  EXPECT_EQ(levels, (std::vector<int>{21, 42, 63, 84, 105, 126, 147, 168, 189, 210, 231, 252, 255}));
  EXPECT_TRUE(SameBitmap(*Title1("press any key"), *OnScreen()));

  // The new line starts with the finished old line as its starting picture, which is why the next
  // tick mixes the two lines and not the new line with the bare background.
  LineTick();
  EXPECT_EQ(text->LineIndex(), 1);
  FadeTick();
  // One tick into the change: 21/256 of the way from the old line to the new.
  auto from = Title1("press any key");
  auto to = Title1("to pick a color");
  TBitmap mix;
  TZoAATGraphicControl::CrossFade(mix, *from, 21, *to);
  EXPECT_TRUE(SameBitmap(mix, *OnScreen()));
  FadeToEnd();
  EXPECT_TRUE(SameBitmap(*to, *OnScreen()));
  LineTick();
  EXPECT_EQ(text->LineIndex(), 0) << "line 0 follows the last line";
}

TEST_F(FadeTextTest, TheStepIsTheIntervalShareOfTheFadeDelay) {
  Make({"a"});
  text->Text().SetFadeDelay(600);
  FadeTick();
  FadeTick();
  // 25 / 600 of the range lies between 10 and 11. The fraction is dropped at each tick, so two
  // ticks give 20; carrying it over would give 21.
  EXPECT_EQ(text->ShownLevel(), 20);
}

TEST_F(FadeTextTest, TagsPickStyleAlignmentAndInsertedTexts) {
  const std::time_t fixed = 1766400000;  // a December day
  SetZoAATClock([fixed] { return fixed; });
  const TFont plainFont;  // an image that never received a font has the default one
  const TZoAATEffect plainEffect;
  const struct {
    const char* name;
    const char* line;
    std::string text;
    bool title1;
    TAlignment alignment;
  } cases[] = {
      {"the picker's line", "<Title1><Center>press any key", "press any key", true, taCenter},
      {"today's date where its tag was, tag in lower case", "on <date>!", "on " + Strftime("%x", fixed) + "!", false,
       taCenter},
      {"the time", "<Left><TIME>", Strftime("%X", fixed), false, taLeftJustify},
      {"a second tag stays as text", "<Right>a<Right>", "a<Right>", false, taRightJustify},
      {"an unknown tag is drawn", "<Nothing> here", "<Nothing> here", false, taCenter},
      {"owner, organization and title", "<Left><Owner>/<Organization>/<AppTitle>",
       RegisteredOwner() + "/" + RegisteredOrganization() + "/Mavisto 1.5", false, taLeftJustify},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh form, since a style set by one line can carry over to the next line
    // of the same control.
    f.form = std::make_unique<TForm>(nullptr);
    f.form->SetBounds(0, 0, 222, 124);
    Make({c.line});
    FadeToEnd();
    auto expected = c.title1 ? Title1(c.text, c.alignment) : Expected(c.text, plainFont, plainEffect, c.alignment);
    EXPECT_TRUE(SameBitmap(*expected, text->Display()));
  }
  SetZoAATClock({});
}

TEST_F(FadeTextTest, TheLaterFontItemWinsWhateverTheOrderInTheLine) {
  // Title1 stands later in the line but earlier in the collection, which tells the two possible
  // rules apart.
  Make({"<Text2>two <Title1>fonts"}, false);
  TFontLabel& text2 = text->Fonts().Add();  // after Title1 in the collection
  text2.SetName("Text2");
  text2.SetFont(ArialFont(-11, clBlue, fsBold));
  f.form->AfterConstruction();
  FadeToEnd();
  EXPECT_TRUE(
      SameBitmap(*Expected("two fonts", ArialFont(-11, clBlue, fsBold), TZoAATEffect(), taCenter), text->Display()));
}

TEST_F(FadeTextTest, UntilNextLabelCarriesTheStyleOverAndOnlyALineResetsIt) {
  for (TLabelEffect mode : {leUntilNextLabel, leOnlyALine}) {
    SCOPED_TRACE(mode == leOnlyALine ? "only a line" : "until the next label");
    f.form = std::make_unique<TForm>(nullptr);
    f.form->SetBounds(0, 0, 222, 124);
    Make({"<Title1><Right>first", "second"}, false);
    text->Text().SetLabelEffect(mode);
    // Gives the control's own style a mark of its own, so a reset to it cannot be mistaken for a
    // plain effect.
    text->Text().FontEffect().SetBlur(2);
    f.form->AfterConstruction();
    FadeToEnd();
    LineTick();
    FadeToEnd();
    if (mode == leUntilNextLabel) {
      EXPECT_TRUE(SameBitmap(*Title1("second", taRightJustify), text->Display()));
      EXPECT_EQ(text->CurrentAlignment(), taRightJustify);
    } else {
      TZoAATEffect own;
      own.SetBlur(2);
      EXPECT_TRUE(SameBitmap(*Expected("second", HintFont(), own, taCenter), text->Display()));
      EXPECT_EQ(text->CurrentAlignment(), taCenter);
    }
  }
}

TEST_F(FadeTextTest, DateAndTimeAreTakenAtEachRendering) {
  std::time_t now = 1766400000;
  // The lambda refers to a local variable, so the clock has to be replaced before this test
  // returns.
  SetZoAATClock([&now] { return now; });
  Make({"<Left><Time>"});
  FadeToEnd();
  const int rendered = text->RenderCount();
  // RequestUpdate works out the text again, but the rendering is skipped while the result equals
  // the last one.
  text->RequestUpdate();
  EXPECT_EQ(text->RenderCount(), rendered) << "the same time is not drawn again";
  // One hour, one minute and one second, so each field of the time changes.
  now += 3661;
  text->RequestUpdate();
  EXPECT_EQ(text->RenderCount(), rendered + 1);
  EXPECT_TRUE(SameBitmap(*Expected(Strftime("%X", now), TFont(), TZoAATEffect(), taLeftJustify), text->Display()));
  SetZoAATClock({});
}

TEST_F(FadeTextTest, RepeatCountOneShowsEachLineOnceThenFadesOutAndCompletes) {
  Make({"<Title1>a", "<Title1>b", "<Title1>c"}, false);
  text->SetRepeatCount(1);
  int completed = 0;
  text->OnComplete = [&](TObject* sender) {
    EXPECT_EQ(sender, text);
    ++completed;
  };
  f.form->AfterConstruction();
  std::vector<int> shown = {text->LineIndex()};
  for (int i = 0; i < 2; ++i) {
    FadeToEnd();
    LineTick();
    shown.push_back(text->LineIndex());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(completed, 0);
  FadeToEnd();
  LineTick();
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(text->Active());
  EXPECT_FALSE(text->LineTimer().Enabled());
  EXPECT_EQ(text->LineIndex(), -1);
  EXPECT_EQ(text->Cycles(), 0);
  EXPECT_TRUE(text->FadeTimer().Enabled()) << "the last line fades out";
  FadeToEnd();
  EXPECT_TRUE(SameBitmap(*Filled(kW, kH, kBack), *OnScreen()));

  text->SetActive(true);
  EXPECT_EQ(text->LineIndex(), 0) << "a new series starts at line 0";
  EXPECT_EQ(completed, 1);
}

TEST_F(FadeTextTest, SwitchingActiveOffStopsTheLinesButNotTheFade) {
  Make({"<Title1>a", "<Title1>b", "<Title1>c"});
  FadeToEnd();
  LineTick();
  FadeTick();
  text->SetActive(false);
  EXPECT_FALSE(text->LineTimer().Enabled());
  EXPECT_TRUE(text->FadeTimer().Enabled());
  FadeToEnd();
  EXPECT_EQ(text->ShownLevel(), 255);
  EXPECT_EQ(text->LineIndex(), 1);
  EXPECT_TRUE(SameBitmap(*Title1("b"), *OnScreen())) << "the current line stays";

  text->SetActive(true);
  EXPECT_EQ(text->LineIndex(), 2) << "it goes on with the next line at once";
  EXPECT_TRUE(text->LineTimer().Enabled());
}

TEST_F(FadeTextTest, WithoutLinesTheTicksDoNothing) {
  Make({});
  LineTick();
  EXPECT_EQ(text->LineIndex(), -1);
  EXPECT_FALSE(text->FadeTimer().Enabled());
  EXPECT_TRUE(SameBitmap(*Filled(kW, kH, kBack), *OnScreen()));
}

TEST_F(FadeTextTest, TheDelaysKeepTheirLimits) {
  Make({"a"});
  TFadeTextParam& p = text->Text();
  // The cases show a gap of 200 between the two delays and a fade of at least 50. A fade of 5000
  // under a line delay of 3000 becomes 2800, while a line delay of 100 over a fade of 600 becomes
  // 800. The value being set gives way; the other one stays.
  const struct {
    const char* name;
    unsigned fade, line;  // set in this order: fade first when fadeFirst
    bool fadeFirst;
    unsigned fadeAfter, lineAfter;
  } cases[] = {
      {"a fade longer than the line delay allows", 5000, 3000, false, 2800, 3000},
      {"a line delay shorter than the fade", 600, 100, true, 600, 800},
      {"the shortest fade", 10, 3000, false, 50, 3000},
      {"the shortest line delay", 50, 0, true, 50, 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The line delay goes first because it caps the fade: with 250 still in force, 600 would be
    // cut to 50.
    p.SetLineDelay(3000);
    p.SetFadeDelay(600);
    if (c.fadeFirst) {
      p.SetFadeDelay(c.fade);
      p.SetLineDelay(c.line);
    } else {
      p.SetLineDelay(c.line);
      p.SetFadeDelay(c.fade);
    }
    EXPECT_EQ(p.FadeDelay(), c.fadeAfter);
    EXPECT_EQ(p.LineDelay(), c.lineAfter);
    EXPECT_EQ(text->LineTimer().Interval(), int(c.lineAfter));
  }
}

TEST_F(FadeTextTest, ItemNamesAreUniqueWithoutRegardToCase) {
  Make({"a"});
  TFontLabel& other = text->Fonts().Add();
  EXPECT_EQ(other.DisplayName(), "TFontLabel");
  other.SetName("Text1");
  try {
    other.SetName("TITLE1");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Duplicate string!");
  }
  EXPECT_EQ(other.Name(), "Text1") << "unchanged";
  other.SetName("TEXT1");  // its own name in another case
  EXPECT_EQ(other.DisplayName(), "TEXT1");
  EXPECT_THROW(text->Labels().Items(0).SetName("center"), Exception);
  EXPECT_EQ(text->Labels().Items(0).Name(), "Left");

  TUserLabel& date = text->Labels().Items(6);
  ASSERT_EQ(date.Style(), lsDate);
  date.SetText("ignored");
  // A date label drops an assigned text, while the new label with its default style keeps it.
  EXPECT_EQ(date.Text(), "");
  TUserLabel& custom = text->Labels().Add();
  custom.SetText("kept");
  EXPECT_EQ(custom.Text(), "kept");
  // The handler receives the stored text and may change it in place before it is inserted.
  custom.OnGetText = [](TUserLabel*, std::string& s) { s += "!"; };
  EXPECT_EQ(custom.InsertedText(), "kept!");
}

TEST_F(FadeTextTest, AStyleChangeRebuildsAndRepaintsAreCopies) {
  Make({"<Title1>hint"});
  FadeToEnd();
  EXPECT_EQ(text->RenderCount(), 1) << "one line, rendered once; the fade only blends";
  for (int i = 0; i < 5; ++i) f.Paint();
  EXPECT_EQ(text->RenderCount(), 1);

  TFontLabel& title = text->Fonts().Items(0);
  title.Font().Color = clRed;
  // Changed reports the edit. The count has risen before anything is painted, so the rebuild does
  // not wait for a paint.
  title.Font().Changed();
  EXPECT_EQ(text->RenderCount(), 2);
  TZoAATEffect e;
  SetTitle1Effect(e);
  EXPECT_TRUE(SameBitmap(*Expected("hint", ArialFont(-9, clRed), e, taCenter), *OnScreen()));
}

TEST_F(FadeTextTest, ATransparentFadeTextDrawsOverItsParentAndCopiesWhenNothingChanged) {
  Make({"<Title1>hint"}, false);
  text->Text().SetTransparent(true);
  f.form->SetColor(RGB(200, 230, 250));
  f.form->AfterConstruction();
  FadeToEnd();
  TZoAATEffect e;
  SetTitle1Effect(e);
  auto expected = Filled(kW, kH, RGB(200, 230, 250));
  const TSize ext = EngineExtent("hint", Title1Font(), e, aqHigh);
  EngineTextOut(*expected, (kW - ext.cx) / 2, (kH - ext.cy) / 2, "hint", Title1Font(), e, aqHigh);
  EXPECT_TRUE(SameBitmap(*expected, *Crop(f.Paint(), text->BoundsRect())));
  const int rendered = text->RenderCount();
  for (int i = 0; i < 5; ++i) f.Paint();
  EXPECT_EQ(text->RenderCount(), rendered);
}

// A fade step repaints the hint's rectangle alone, and the form then
// leaves out what lies under an opaque hint.
TEST_F(FadeTextTest, ARepaintOfItsRectangleAloneShowsWhatAWholePaintShows) {
  Make({"<Title1><Center>press any key", "<Title1><Center>to pick a color"});
  // The steps build on each other: each starts from the state the one before it left, so their
  // order matters. For instance, the update held in one step is released at the start of the next.
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"the bare background at level 0", [] {}},
      {"between the levels",
       [&] {
         for (int i = 0; i < 5; ++i) FadeTick();
       }},
      {"level 255", [&] { FadeToEnd(); }},
      {"the next line begun, still at level 0", [&] { LineTick(); }},
      {"one tick into the next line", [&] { FadeTick(); }},
      {"a new size during the fade", [&] { text->SetBounds(140, 84, kW + 6, kH + 2); }},
      {"larger while rebuilds are held: the view is smaller than the text",
       [&] {
         text->BeginUpdate();
         text->SetBounds(140, 84, kW + 10, kH + 4);
       }},
      {"a new background colour",
       [&] {
         text->EndUpdate();
         text->Text().SetBackColor(RGB(250, 240, 200));
       }},
      {"a new font for the lines",
       [&] {
         text->Fonts().Items(0).Font().Color = clRed;
         text->Fonts().Items(0).Font().Changed();
       }},
      {"transparent over the form", [&] { text->Text().SetTransparent(true); }},
      {"the form's colour changed under the transparent text",
       [&] {
         f.form->SetColor(RGB(200, 230, 250));
         f.Raster();
         FadeToEnd();
       }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.step();
    f.Raster();
    const TRect r = text->BoundsRect();
    EXPECT_TRUE(f.AreaRepaintIsWhole(r));
    EXPECT_TRUE(f.AreaRepaintIsWhole({r.Left + 3, r.Top + 2, r.Right - 5, r.Bottom - 1})) << "a part of it";
    // Begins two pixels left of the control, so the form has to draw part of its own surface as
    // well.
    EXPECT_TRUE(f.AreaRepaintIsWhole({r.Left - 2, r.Top, r.Right, r.Bottom})) << "across its edge";
  }
}

TEST_F(FadeTextTest, TheRealTimersChangeAndFadeTheLines) {
  Make({"<Title1>a", "<Title1>b"}, false);
  text->Text().SetFadeDelay(50);
  text->Text().SetLineDelay(250);
  f.form->AfterConstruction();
  QElapsedTimer clock;
  clock.start();
  while ((text->LineIndex() != 1 || text->FadeTimer().Enabled()) && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(text->LineIndex(), 1);
  EXPECT_EQ(text->ShownLevel(), 255);
}
