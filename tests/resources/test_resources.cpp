// The compiled-in pictures, read back as the program reads them (":/...").
// Sizes come from the places of the controls that show them; the checks on
// keys, shapes and states are the promises the controls rely on, at every
// device scale a window paints at (name@2x.png, name@3x.png: the same
// picture with that many pixels to each of the control's).
#include <QDirIterator>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The scales a window paints at; the desktop icons come in sizes of their own.
constexpr int kScales[] = {1, 2, 3};

bool Scaled(const QString& path) { return !path.startsWith("icons/app"); }

// name.png at scale 1, name@2x.png above.
QString AtScale(const QString& path, int scale) {
  if (scale == 1) return path;
  return path.left(path.size() - 4) + QString("@%1x.png").arg(scale);
}

QImage Load(const QString& path) { return QImage(":/" + path); }
QImage Load(const char* path, int scale) { return Load(AtScale(QString::fromLatin1(path), scale)); }

bool IsKey(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == kKeyRgb; }

std::string Name(const QString& path) { return path.toStdString(); }

TEST(Pictures, EveryControlFindsItsPictureAtItsSizeAtEveryScale) {
  ASSERT_TRUE(Artwork::Linked());
  for (const Expected& e : ExpectedPictures())
    for (int scale : kScales) {
      if (scale != 1 && !Scaled(e.path)) continue;
      const QString path = AtScale(e.path, scale);
      QImage img = Load(path);
      ASSERT_FALSE(img.isNull()) << Name(path) << " is not compiled in or does not decode";
      EXPECT_EQ(img.width(), e.width * scale) << Name(path);
      EXPECT_EQ(img.height(), e.height * scale) << Name(path);
    }
  // The desktop shows the cursor and the tray icon at the screen's own ratio.
  EXPECT_EQ(Load("cursors/hand@1.5x.png").size(), QSize(48, 48));
  EXPECT_EQ(Load("icons/tray16@1.5x.png").size(), QSize(24, 24));
}

TEST(Pictures, NoPictureIsCompiledInThatNoControlExpects) {
  QSet<QString> expected;
  for (const Expected& e : ExpectedPictures())
    for (int scale : kScales)
      if (scale == 1 || Scaled(e.path)) expected.insert(AtScale(e.path, scale));
  expected.insert("cursors/hand@1.5x.png");
  expected.insert("icons/tray16@1.5x.png");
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
  for (int s : kScales) {
    for (const char* path : kSkins) {
      QImage img = Load(path, s);
      ASSERT_FALSE(img.isNull()) << path << " at " << s;
      EXPECT_FALSE(img.hasAlphaChannel()) << path << ": skins are keyed, not alpha";
      const int r = img.width() - 1, b = img.height() - 1;
      EXPECT_TRUE(IsKey(img, 0, b)) << path << " at " << s << ": the bottom-left pixel names the key colour";
      EXPECT_TRUE(IsKey(img, 0, 0) && IsKey(img, r, 0) && IsKey(img, r, b)) << path << " at " << s << ": corners";
      EXPECT_FALSE(IsKey(img, img.width() / 2, 0)) << path << " at " << s << ": the outline is missing at the top";
      EXPECT_FALSE(IsKey(img, 0, 60 * s)) << path << " at " << s << ": the outline is missing at the side";
    }
    // The compact window is 124 high: its visible bottom corners are row 123's.
    QImage lo = Load("picker/skin_lo.png", s);
    EXPECT_TRUE(IsKey(lo, 0, 124 * s - 1));
    EXPECT_TRUE(IsKey(lo, 222 * s - 1, 124 * s - 1));
    EXPECT_FALSE(IsKey(lo, 111 * s, 124 * s - 1));
  }
}

// A key pixel inside a skin would punch a hole in the window.
TEST(Skins, KeyOnlyAtTheEdgesOfEachRow) {
  for (int s : kScales)
    for (const char* path : kSkins) {
      QImage img = Load(path, s);
      for (int y = 0; y < img.height(); ++y) {
        int first = 0, last = img.width() - 1;
        while (first <= last && IsKey(img, first, y)) ++first;
        while (last >= first && IsKey(img, last, y)) --last;
        for (int x = first; x <= last; ++x)
          ASSERT_FALSE(IsKey(img, x, y)) << path << " at " << s << ": hole at " << x << ", " << y;
      }
    }
}

// The picker window keeps the tall skin's shape in both sizes, clipped by its
// height, while the compact skin is what it shows when compact: the two must
// be cut alike over the compact window's 124 rows.
TEST(Skins, CompactWindowIsCutByTheTallSkinAsItsOwnPictureIs) {
  for (int s : kScales) {
    QImage lo = Load("picker/skin_lo.png", s), hi = Load("picker/skin_hi.png", s);
    for (int y = 0; y < 124 * s; ++y)
      for (int x = 0; x < 222 * s; ++x)
        ASSERT_EQ(IsKey(lo, x, y), IsKey(hi, x, y)) << "at " << x << ", " << y << " at scale " << s;
  }
}

// A larger picture holds the same shape as the one it stands for: halved
// (2 x 2 blocks averaged), the skin at 2 matches the one at 1 to within a
// little, so a window looks alike at every scale (the title band and the
// outline are where they were).
TEST(Skins, TheLargerSkinIsTheSameDrawing) {
  for (const char* path : kSkins) {
    QImage one = Load(path, 1), two = Load(path, 2);
    long long worst = 0;
    for (int y = 0; y < one.height(); ++y)
      for (int x = 0; x < one.width(); ++x) {
        if (IsKey(one, x, y)) continue;
        int keyed = 0, sum[3] = {0, 0, 0};
        for (int j = 0; j < 2; ++j)
          for (int i = 0; i < 2; ++i) {
            QRgb p = two.pixel(2 * x + i, 2 * y + j);
            if ((p & 0xFFFFFF) == kKeyRgb) {
              ++keyed;
              continue;
            }
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
          }
        if (keyed > 0) continue;  // the cut edge is finer at 2: compared elsewhere
        QRgb p = one.pixel(x, y);
        const int d = std::max(
            {std::abs(sum[0] / 4 - qRed(p)), std::abs(sum[1] / 4 - qGreen(p)), std::abs(sum[2] / 4 - qBlue(p))});
        worst = std::max<long long>(worst, d);
      }
    EXPECT_LE(worst, 48) << path;
  }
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

QImage State(const char* prefix, const char* state, int scale) {
  return Load(AtScale(QString("%1_%2.png").arg(prefix, state), scale));
}

TEST(Buttons, EveryStateLooksDifferent) {
  for (int s : kScales)
    for (const ButtonFamily& f : kButtons) {
      std::vector<const char*> names{"normal", "pressed", "hover"};
      if (f.disabled) names.push_back("disabled");
      for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
          EXPECT_NE(State(f.prefix, names[i], s), State(f.prefix, names[j], s))
              << f.prefix << " at " << s << ": " << names[i] << " equals " << names[j];
    }
}

// A switched-on toggle rests as its partner looks under the pointer or pressed.
TEST(Buttons, SwitchedOnToggleRestsAsItsPartnersLook) {
  for (int s : kScales) {
    EXPECT_EQ(State("picker/btn_ontop_disable", "normal", s), State("picker/btn_ontop", "hover", s)) << s;
    EXPECT_EQ(State("picker/btn_mag_hide", "normal", s), State("picker/btn_mag_show", "pressed", s)) << s;
    EXPECT_EQ(State("picker/btn_recent_hide", "normal", s), State("picker/btn_recent_show", "pressed", s)) << s;
  }
}

// The column at logical x of a picture at a scale: that many raster columns.
QImage Column(const QImage& img, int x, int scale) { return img.copy(x * scale, 0, scale, img.height()); }

// The three tool buttons overlap by one column (142+22 > 163, 163+21 > 183):
// whichever is drawn last, the shared column must look the same.
TEST(Buttons, JoinedToolButtonsAgreeOnTheColumnTheyShare) {
  const char* const states[] = {"normal", "pressed", "hover"};
  const char* const left[] = {"picker/btn_mag_show", "picker/btn_mag_hide"};
  const char* const middle[] = {"picker/btn_recent_show", "picker/btn_recent_hide"};
  for (int s : kScales)
    for (const char* a : states)
      for (const char* b : states) {
        for (const char* l : left)
          for (const char* m : middle) {
            QImage li = State(l, a, s), mi = State(m, b, s);
            EXPECT_EQ(Column(li, li.width() / s - 1, s), Column(mi, 0, s))
                << l << " " << a << " / " << m << " " << b << " at " << s;
          }
        for (const char* m : middle) {
          QImage mi = State(m, a, s), ri = State("picker/btn_about", b, s);
          EXPECT_EQ(Column(mi, mi.width() / s - 1, s), Column(ri, 0, s)) << m << " " << a << " / about " << b;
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
  for (int s : kScales)
    for (const Case& c : cases) {
      QImage btn = State(c.button, "normal", s), skin = Load(c.skin, s);
      for (int y : {0, btn.height() - 1})
        for (int x : {0, btn.width() - 1})
          EXPECT_EQ(btn.pixel(x, y), skin.pixel(c.left * s + x, c.top * s + y))
              << c.button << " at " << x << ", " << y << " at scale " << s;
    }
}

TEST(KeyedPictures, KeyAtBottomLeftAndSomethingToSee) {
  const char* const paths[] = {"picker/title_colour.png", "picker/title_grey.png", "picker/padlock.png",
                               "recent/title_colour.png", "recent/title_grey.png", "dialogs/desc_title.png",
                               "dialogs/info_title.png"};
  QStringList all;
  for (const char* path : paths) all << path;
  for (const char* m : kMenuImages) all << QString("menu/%1.png").arg(m);
  for (int s : kScales)
    for (const QString& name : all) {
      const std::string path = Name(name);
      QImage img = Load(AtScale(name, s));
      ASSERT_FALSE(img.isNull()) << path << " at " << s;
      EXPECT_TRUE(IsKey(img, 0, img.height() - 1)) << path << " at " << s;
      int visible = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) visible += IsKey(img, x, y) ? 0 : 1;
      EXPECT_GT(visible, img.width() * img.height() / 5) << path << " at " << s << " is nearly empty";
    }
}

// An image list may take white as its mask colour (the swatch icon is added
// that way), which would punch holes in a design image with white paper.
TEST(KeyedPictures, MenuImagesHoldNoPureWhite) {
  for (int s : kScales)
    for (const char* m : kMenuImages) {
      QImage img = Load(AtScale(QString("menu/%1.png").arg(m), s));
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          ASSERT_NE(img.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << m << " at " << x << ", " << y << " at scale " << s;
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

// The larger cursors are drawn round: the hot spot scaled with them lies in
// the fingertip's outline, on its top row, within a pixel of where its ink begins.
TEST(Cursor, ScaledHotSpotIsStillTheTopOfTheFingertip) {
  for (double s : {1.5, 2.0, 3.0}) {
    QImage hand = Load(s == 1.5 ? QString("cursors/hand@1.5x.png") : AtScale("cursors/hand.png", int(s)));
    ASSERT_FALSE(hand.isNull()) << s;
    const int x = int(Artwork::HandHotX * s), y = int(Artwork::HandHotY * s);
    int first = -1;
    for (int i = 0; i < hand.width() && first < 0; ++i)
      if (qAlpha(hand.pixel(i, y)) >= 128) first = i;
    EXPECT_GE(first, 0) << "no ink on the top row at " << s;
    EXPECT_LE(std::abs(first - x), int(s + 0.5)) << "at " << s;
  }
}

TEST(Icons, TrayAndDesktopIconsAreShapedByAlpha) {
  QStringList paths{"icons/tray16.png", "icons/tray16@1.5x.png", "icons/tray16@2x.png", "icons/tray16@3x.png"};
  for (int s : {16, 32, 48, 64, 128, 256}) paths << QString("icons/app%1.png").arg(s);
  for (const QString& p : paths) {
    QImage img = Load(p);
    ASSERT_TRUE(img.hasAlphaChannel()) << Name(p);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << Name(p) << ": corner should be clear";
    EXPECT_EQ(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 255) << Name(p) << ": centre should be solid";
  }
}

}  // namespace
