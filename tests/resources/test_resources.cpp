// The compiled-in pictures, read back as the program reads them (":/...").
// Sizes come from the places of the controls that show them; the checks on
// keys, shapes and states are the promises the controls rely on.
#include <QDirIterator>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Artwork.h"

namespace {

constexpr QRgb kKeyRgb = 0xFF00FF;  // QRgb is 0xAARRGGBB; fuchsia reads the same both ways

struct Expected {
  QString path;
  int width;
  int height;
};

// menimal 0..6, then the pictures of the save items for other programs.
const char* const kMenuImages[] = {"0_copy",      "1_pick",      "2_erase",  "3_delete", "4_save_qcs",
                                   "5_save_html", "6_save_text", "save_gpl", "save_css", "save_json"};

// Every picture and the size of the control it is drawn in.
std::vector<Expected> ExpectedPictures() {
  std::vector<Expected> out;
  auto add = [&](const char* path, int w, int h) { out.push_back({QString::fromLatin1(path), w, h}); };
  auto states = [&](const char* prefix, int w, int h, bool disabled = false) {
    QStringList names{"normal", "pressed", "hover"};
    if (disabled) names << "disabled";
    for (const QString& s : names) out.push_back({QString::fromLatin1(prefix) + "_" + s + ".png", w, h});
  };
  add("picker/skin_lo.png", 222, 125);
  add("picker/skin_hi.png", 222, 255);
  add("picker/title_colour.png", 16, 16);
  add("picker/title_grey.png", 16, 16);
  states("picker/btn_ontop", 21, 13);
  states("picker/btn_ontop_disable", 21, 13);
  states("picker/btn_tray", 21, 13);
  states("picker/btn_min", 21, 13);
  states("picker/btn_close", 21, 13);
  states("picker/btn_mag_show", 22, 20);
  states("picker/btn_mag_hide", 22, 20);
  states("picker/btn_recent_show", 21, 20);
  states("picker/btn_recent_hide", 21, 20);
  states("picker/btn_about", 22, 20);
  add("picker/padlock.png", 11, 11);
  for (const char* m : kMenuImages) out.push_back({QString("menu/%1.png").arg(m), 16, 16});
  add("recent/skin.png", 222, 256);
  add("recent/title_colour.png", 16, 16);
  add("recent/title_grey.png", 16, 16);
  states("recent/btn_close", 21, 13);
  states("recent/btn_clear", 20, 20, true);
  states("recent/btn_save", 20, 20, true);
  add("dialogs/desc_skin.png", 222, 256);
  add("dialogs/desc_title.png", 16, 16);
  states("dialogs/desc_btn_close", 21, 13);
  states("dialogs/desc_btn_save", 41, 20);
  states("dialogs/desc_btn_cancel", 41, 20);
  add("dialogs/info_skin.png", 222, 256);
  add("dialogs/info_title.png", 16, 16);
  states("dialogs/info_btn_close", 21, 13);
  add("dialogs/info_logo.png", 32, 32);
  add("icons/tray16.png", 16, 16);
  for (int s : {16, 32, 48, 64, 128, 256}) out.push_back({QString("icons/app%1.png").arg(s), s, s});
  add("cursors/hand.png", 32, 32);
  return out;
}

QImage Load(const QString& path) { return QImage(":/" + path); }

bool IsKey(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == kKeyRgb; }

std::string Name(const QString& path) { return path.toStdString(); }

TEST(Pictures, EveryControlFindsItsPictureAtItsSize) {
  ASSERT_TRUE(Artwork::Linked());
  for (const Expected& e : ExpectedPictures()) {
    QImage img = Load(e.path);
    ASSERT_FALSE(img.isNull()) << Name(e.path) << " is not compiled in or does not decode";
    EXPECT_EQ(img.width(), e.width) << Name(e.path);
    EXPECT_EQ(img.height(), e.height) << Name(e.path);
  }
}

TEST(Pictures, NoPictureIsCompiledInThatNoControlExpects) {
  QSet<QString> expected;
  for (const Expected& e : ExpectedPictures()) expected.insert(e.path);
  for (const char* folder : {"picker", "recent", "dialogs", "menu", "icons", "cursors"}) {
    QDirIterator it(QString(":/") + folder, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QString path = it.next().mid(2);
      if (it.fileInfo().isFile()) {
        EXPECT_TRUE(expected.contains(path)) << Name(path) << " is unexpected";
      }
    }
  }
}

const char* const kSkins[] = {"picker/skin_lo.png", "picker/skin_hi.png", "recent/skin.png", "dialogs/desc_skin.png",
                              "dialogs/info_skin.png"};

TEST(Skins, KeyAtBottomLeftAndAllFourCornersCut) {
  for (const char* path : kSkins) {
    QImage img = Load(path);
    ASSERT_FALSE(img.isNull()) << path;
    EXPECT_FALSE(img.hasAlphaChannel()) << path << ": skins are keyed, not alpha";
    const int r = img.width() - 1, b = img.height() - 1;
    EXPECT_TRUE(IsKey(img, 0, b)) << path << ": the bottom-left pixel names the key colour";
    EXPECT_TRUE(IsKey(img, 0, 0) && IsKey(img, r, 0) && IsKey(img, r, b)) << path << ": corners not cut";
    EXPECT_FALSE(IsKey(img, img.width() / 2, 0)) << path << ": the outline is missing at the top";
    EXPECT_FALSE(IsKey(img, 0, 60)) << path << ": the outline is missing at the side";
  }
  // The compact window is 124 high: its visible bottom corners are row 123's.
  QImage lo = Load("picker/skin_lo.png");
  EXPECT_TRUE(IsKey(lo, 0, 123));
  EXPECT_TRUE(IsKey(lo, 221, 123));
  EXPECT_FALSE(IsKey(lo, 111, 123));
}

// A key pixel inside a skin would punch a hole in the window.
TEST(Skins, KeyOnlyAtTheEdgesOfEachRow) {
  for (const char* path : kSkins) {
    QImage img = Load(path);
    for (int y = 0; y < img.height(); ++y) {
      int first = 0, last = img.width() - 1;
      while (first <= last && IsKey(img, first, y)) ++first;
      while (last >= first && IsKey(img, last, y)) --last;
      for (int x = first; x <= last; ++x) ASSERT_FALSE(IsKey(img, x, y)) << path << ": hole at " << x << ", " << y;
    }
  }
}

// The picker window keeps the tall skin's shape in both sizes, clipped by its
// height, while the compact skin is what it shows when compact: the two must
// be cut alike over the compact window's 124 rows.
TEST(Skins, CompactWindowIsCutByTheTallSkinAsItsOwnPictureIs) {
  QImage lo = Load("picker/skin_lo.png"), hi = Load("picker/skin_hi.png");
  for (int y = 0; y < 124; ++y)
    for (int x = 0; x < 222; ++x) ASSERT_EQ(IsKey(lo, x, y), IsKey(hi, x, y)) << "at " << x << ", " << y;
}

struct ButtonFamily {
  const char* prefix;
  bool disabled;
};
const ButtonFamily kButtons[] = {
    {"picker/btn_ontop", false},        {"picker/btn_ontop_disable", false}, {"picker/btn_tray", false},
    {"picker/btn_min", false},          {"picker/btn_close", false},         {"picker/btn_mag_show", false},
    {"picker/btn_mag_hide", false},     {"picker/btn_recent_show", false},   {"picker/btn_recent_hide", false},
    {"picker/btn_about", false},        {"recent/btn_close", false},         {"recent/btn_clear", true},
    {"recent/btn_save", true},          {"dialogs/desc_btn_close", false},   {"dialogs/desc_btn_save", false},
    {"dialogs/desc_btn_cancel", false}, {"dialogs/info_btn_close", false},
};

QImage State(const char* prefix, const char* state) { return Load(QString("%1_%2.png").arg(prefix, state)); }

TEST(Buttons, EveryStateLooksDifferent) {
  for (const ButtonFamily& f : kButtons) {
    std::vector<const char*> names{"normal", "pressed", "hover"};
    if (f.disabled) names.push_back("disabled");
    for (size_t i = 0; i < names.size(); ++i)
      for (size_t j = i + 1; j < names.size(); ++j)
        EXPECT_NE(State(f.prefix, names[i]), State(f.prefix, names[j]))
            << f.prefix << ": " << names[i] << " equals " << names[j];
  }
}

// A switched-on toggle rests as its partner looks under the pointer or pressed.
TEST(Buttons, SwitchedOnToggleRestsAsItsPartnersLook) {
  EXPECT_EQ(State("picker/btn_ontop_disable", "normal"), State("picker/btn_ontop", "hover"));
  EXPECT_EQ(State("picker/btn_mag_hide", "normal"), State("picker/btn_mag_show", "pressed"));
  EXPECT_EQ(State("picker/btn_recent_hide", "normal"), State("picker/btn_recent_show", "pressed"));
}

QImage Column(const QImage& img, int x) { return img.copy(x, 0, 1, img.height()); }

// The three tool buttons overlap by one column (142+22 > 163, 163+21 > 183):
// whichever is drawn last, the shared column must look the same.
TEST(Buttons, JoinedToolButtonsAgreeOnTheColumnTheyShare) {
  const char* const states[] = {"normal", "pressed", "hover"};
  const char* const left[] = {"picker/btn_mag_show", "picker/btn_mag_hide"};
  const char* const middle[] = {"picker/btn_recent_show", "picker/btn_recent_hide"};
  for (const char* a : states)
    for (const char* b : states) {
      for (const char* l : left)
        for (const char* m : middle) {
          QImage li = State(l, a), mi = State(m, b);
          EXPECT_EQ(Column(li, li.width() - 1), Column(mi, 0)) << l << " " << a << " / " << m << " " << b;
        }
      for (const char* m : middle) {
        QImage mi = State(m, a), ri = State("picker/btn_about", b);
        EXPECT_EQ(Column(mi, mi.width() - 1), Column(ri, 0)) << m << " " << a << " / about " << b;
      }
    }
}

// Title buttons at rest are a bare glyph on the title band: their corners must
// be the skin's own pixels at the button's place, or the band shows a seam.
TEST(Buttons, TitleButtonsAtRestAreDrawnOnTheirSkinAtTheirPlace) {
  struct Case {
    const char* button;
    const char* skin;
    int left, top;
  };
  const Case cases[] = {
      {"picker/btn_ontop", "picker/skin_lo.png", 128, 8},
      {"picker/btn_tray", "picker/skin_lo.png", 150, 8},
      {"picker/btn_min", "picker/skin_lo.png", 171, 8},
      {"picker/btn_close", "picker/skin_lo.png", 192, 8},
      {"recent/btn_close", "recent/skin.png", 192, 8},
      {"dialogs/desc_btn_close", "dialogs/desc_skin.png", 192, 8},
      {"dialogs/info_btn_close", "dialogs/info_skin.png", 192, 8},
  };
  for (const Case& c : cases) {
    QImage btn = State(c.button, "normal"), skin = Load(c.skin);
    for (int y : {0, btn.height() - 1})
      for (int x : {0, btn.width() - 1})
        EXPECT_EQ(btn.pixel(x, y), skin.pixel(c.left + x, c.top + y)) << c.button << " at " << x << ", " << y;
  }
}

TEST(KeyedPictures, KeyAtBottomLeftAndSomethingToSee) {
  const char* const paths[] = {"picker/title_colour.png", "picker/title_grey.png", "picker/padlock.png",
                               "recent/title_colour.png", "recent/title_grey.png", "dialogs/desc_title.png",
                               "dialogs/info_title.png"};
  QStringList all;
  for (const char* path : paths) all << path;
  for (const char* m : kMenuImages) all << QString("menu/%1.png").arg(m);
  for (const QString& name : all) {
    const std::string path = Name(name);
    QImage img = Load(name);
    ASSERT_FALSE(img.isNull()) << path;
    EXPECT_TRUE(IsKey(img, 0, img.height() - 1)) << path;
    int visible = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) visible += IsKey(img, x, y) ? 0 : 1;
    EXPECT_GT(visible, img.width() * img.height() / 5) << path << " is nearly empty";
  }
}

// An image list may take white as its mask colour (the swatch icon is added
// that way), which would punch holes in a design image with white paper.
TEST(KeyedPictures, MenuImagesHoldNoPureWhite) {
  for (const char* m : kMenuImages) {
    QImage img = Load(QString("menu/%1.png").arg(m));
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        ASSERT_NE(img.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << m << " at " << x << ", " << y;
  }
}

// The hot spot is where a click lands: the first pixel of the fingertip,
// scanning rows from the top and each row from the left.
TEST(Cursor, HotSpotIsTheTopOfTheFingertip) {
  QImage hand = Load("cursors/hand.png");
  ASSERT_TRUE(hand.hasAlphaChannel());
  int hotX = -1, hotY = -1;
  for (int y = 0; y < hand.height() && hotY < 0; ++y)
    for (int x = 0; x < hand.width(); ++x)
      if (qAlpha(hand.pixel(x, y)) == 255) {
        hotX = x;
        hotY = y;
        break;
      }
  EXPECT_EQ(hotX, Artwork::HandHotX);
  EXPECT_EQ(hotY, Artwork::HandHotY);
  EXPECT_EQ(qAlpha(hand.pixel(31, 31)), 0);
}

TEST(Icons, TrayAndDesktopIconsAreShapedByAlpha) {
  QStringList paths{"icons/tray16.png"};
  for (int s : {16, 32, 48, 64, 128, 256}) paths << QString("icons/app%1.png").arg(s);
  for (const QString& p : paths) {
    QImage img = Load(p);
    ASSERT_TRUE(img.hasAlphaChannel()) << Name(p);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << Name(p) << ": corner should be clear";
    EXPECT_EQ(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 255) << Name(p) << ": centre should be solid";
  }
}

}  // namespace
