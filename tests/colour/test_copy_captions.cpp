// The texts the copy menus offer, from the documented examples.
#include <gtest/gtest.h>

#include "colour/CopyCaptions.h"

namespace {
using V = std::vector<std::string>;

TEST(ValueMenus, EveryEntryOfTheOrangePickAndThePosition) {
  struct Case {
    TValueMenu menu;
    const char* text;
    V want;
  } cases[] = {
      {TValueMenu::RGB,
       "255,128,0",
       {"255,128,0", "(255,128,0)", "rgb(255,128,0)", "RGB(255,128,0)", "255", "128", "0"}},
      {TValueMenu::HEX, "#FF8000", {"FF8000", "#FF8000", "ff8000", "#ff8000"}},
      {TValueMenu::CMYK,
       "0,50,100,0",
       {"0,50,100,0", "(0,50,100,0)", "cmyk(0,50,100,0)", "CMYK(0,50,100,0)", "0", "50", "100", "0"}},
      {TValueMenu::HSB,
       "30,100,100",
       {"30,100,100", "(30,100,100)", "hsb(30,100,100)", "HSB(30,100,100)", "30", "100", "100"}},
      {TValueMenu::Pixel, "640 x 480", {"640x480", "640,480", "640", "480"}},
      {TValueMenu::Pixel, "-1280 x 0", {"-1280x0", "-1280,0", "-1280", "0"}},
      {TValueMenu::HEX, "#797979", {"797979", "#797979", "797979", "#797979"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueMenuCaptions(c.menu, c.text), c.want) << c.text;
}

TEST(ValueMenus, HeadersAndLowerCaseTouchOnlyHexLetters) {
  EXPECT_EQ(ValueMenuHeader(TValueMenu::Pixel), "PIXEL POSITION");
  EXPECT_EQ(ValueMenuHeader(TValueMenu::CMYK), "CMYK VALUES");
  EXPECT_EQ(HexLower("#ABCDEFGX"), "#abcdefGX");
  EXPECT_EQ(StripAccelerators("&Delete Color &8"), "Delete Color 8");
}

TEST(ClipPopup, NineteenCaptionsOfAColour) {
  TClipCaptions o = ClipPopupCaptions(0x0080FF);
  EXPECT_EQ(V(o.RGB.begin(), o.RGB.end()),
            (V{"255,128,0", "(255,128,0)", "rgb(255,128,0)", "RGB(255,128,0)", "255", "128", "0"}));
  EXPECT_EQ(V(o.HEX.begin(), o.HEX.end()), (V{"FF8000", "#FF8000", "ff8000", "#ff8000"}));
  EXPECT_EQ(ClipPopupCaptions(0x0000FF).HEX[2], "ff0000");
  EXPECT_EQ(ClipPopupCaptions(0x38220C) /* 12, 34, 56 */.RGB[5], "34");
  TClipCaptions g = ClipPopupCaptions(0x797979);
  EXPECT_EQ(V(g.CMY.begin(), g.CMY.end()),
            (V{"0,0,0,53", "(0,0,0,53)", "cmyk(0,0,0,53)", "CMYK(0,0,0,53)", "0", "0", "0", "53"}));
  EXPECT_EQ(V(g.HSB.begin(), g.HSB.end()),
            (V{"300,0,47", "(300,0,47)", "hsb(300,0,47)", "HSB(300,0,47)", "300", "0", "47"}));
}
}  // namespace
