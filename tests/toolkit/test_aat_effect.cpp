// The effect settings: defaults, change notification, Assign, ini storage.
#include <gtest/gtest.h>

#include "platform/classlib/IniFiles.h"
#include "toolkit/ZoAATEffect.h"

namespace {

// Counts OnChange calls and remembers the last sender.
struct TChangeLog {
  int calls = 0;
  TObject* sender = nullptr;
  // The handler holds a pointer to this log, so the tests declare the log before the effect and it
  // is destroyed after it.
  TNotifyEvent Handler() {
    return [this](TObject* s) {
      ++calls;
      sender = s;
    };
  }
};

TEST(AATEffectSettings, Defaults) {
  TZoAATEffect e;
  EXPECT_FALSE(e.Shadow().Enabled());
  EXPECT_EQ(e.Shadow().Blur(), 80);
  EXPECT_EQ(e.Shadow().Alpha(), 70);
  EXPECT_EQ(e.Shadow().Color(), TColor(RGB(68, 68, 68)));
  EXPECT_EQ(e.Shadow().OffsetX(), 2);
  EXPECT_EQ(e.Shadow().OffsetY(), 2);
  EXPECT_FALSE(e.Gradual().Enabled());
  EXPECT_EQ(e.Gradual().Style(), gsLeftToRight);
  EXPECT_EQ(e.Gradual().StartColor(), clWhite);
  EXPECT_EQ(e.Gradual().EndColor(), clBlack);
  EXPECT_FALSE(e.Texture().Enabled());
  EXPECT_EQ(e.Texture().Mode(), tmTiled);
  EXPECT_FALSE(e.Texture().HasGraphic());
  EXPECT_EQ(e.Alpha(), 100);
  EXPECT_EQ(e.Blur(), 0);
  EXPECT_EQ(e.Angle(), 0);
  EXPECT_EQ(e.Noise(), 0);
  EXPECT_EQ(e.Spray(), 0);
  EXPECT_FALSE(e.Outline() || e.HorzMirror() || e.VertMirror());
  // A sub-object has to know its effect, since its changes are reported through it.
  EXPECT_EQ(e.Shadow().Owner(), &e);
}

TEST(AATEffectSettings, SettersNotifyOnlyOnChange) {
  TChangeLog log;
  TZoAATEffect e(log.Handler());
  // 100 and false are the defaults, so neither call changes anything.
  e.SetAlpha(100);
  e.SetOutline(false);
  EXPECT_EQ(log.calls, 0) << "equal values do nothing";
  e.SetAlpha(60);
  e.SetBlur(1);
  e.SetVertMirror(true);
  // One call for each of the three setters that changed a value.
  EXPECT_EQ(log.calls, 3);
  EXPECT_EQ(log.sender, &e);
}

TEST(AATEffectSettings, SubObjectChangesReachTheEffectOnlyWhileEnabled) {
  TChangeLog log;
  TZoAATEffect e(log.Handler());
  // Both sub-objects start disabled, and both values differ from the defaults, so only the
  // disabled state can keep the log quiet.
  e.Shadow().SetBlur(10);
  e.Gradual().SetEndColor(clRed);
  EXPECT_EQ(log.calls, 0) << "a disabled object does not notify";
  EXPECT_EQ(e.Shadow().Blur(), 10) << "but stores the value";

  e.Shadow().SetEnabled(true);
  EXPECT_EQ(log.calls, 1);
  // The offset goes from its default 2 to -2 while the shadow is enabled, which adds one call to
  // the one for enabling.
  e.Shadow().SetOffsetX(-2);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(log.sender, &e) << "the effect reports itself";
  // The shadow is already off once this change is stored, yet it must be reported, or a listener
  // would keep showing the shadow. Repeating it below changes nothing and stays silent.
  e.Shadow().SetEnabled(false);
  EXPECT_EQ(log.calls, 3) << "switching off is heard too";
  e.Shadow().SetEnabled(false);
  EXPECT_EQ(log.calls, 3);
}

TEST(AATEffectSettings, ValuesAreClampedToTheirRanges) {
  TZoAATEffect e;
  // Each row pairs a setter with its getter, an input outside the range and the limit it should
  // end at. All rows work on the same effect, and a property listed twice is tried at both ends:
  // Alpha 150 gives 100 and -5 gives 0.
  const struct {
    const char* what;
    std::function<void(int)> set;
    std::function<int()> get;
    int in, out;
  } cases[] = {
      {"Alpha", [&](int v) { e.SetAlpha(v); }, [&] { return e.Alpha(); }, 150, 100},
      {"Alpha", [&](int v) { e.SetAlpha(v); }, [&] { return e.Alpha(); }, -5, 0},
      {"Blur", [&](int v) { e.SetBlur(v); }, [&] { return e.Blur(); }, 101, 100},
      {"Angle", [&](int v) { e.SetAngle(v); }, [&] { return e.Angle(); }, -400, -360},
      {"Spray", [&](int v) { e.SetSpray(v); }, [&] { return e.Spray(); }, 1000, 100},
      {"Noise", [&](int v) { e.SetNoise(v); }, [&] { return e.Noise(); }, 300, 255},
      {"ShadowOffsetX", [&](int v) { e.Shadow().SetOffsetX(v); }, [&] { return e.Shadow().OffsetX(); }, -21, -20},
      {"ShadowOffsetY", [&](int v) { e.Shadow().SetOffsetY(v); }, [&] { return e.Shadow().OffsetY(); }, 25, 20},
      {"ShadowAlpha", [&](int v) { e.Shadow().SetAlpha(v); }, [&] { return e.Shadow().Alpha(); }, 200, 100},
      {"ShadowBlur", [&](int v) { e.Shadow().SetBlur(v); }, [&] { return e.Shadow().Blur(); }, -1, 0},
  };
  for (const auto& c : cases) {
    // Setters pull a value to the nearest limit instead of refusing it, also in the shadow, which
    // is disabled here.
    c.set(c.in);
    EXPECT_EQ(c.get(), c.out) << c.what << " " << c.in;
  }
}

TEST(AATEffectSettings, AssignCopiesEverySettingWithoutNotifying) {
  // The values set below differ from the defaults, so a setting that Assign forgets shows up as
  // its default in e.
  TZoAATEffect source;
  source.Shadow().SetEnabled(true);
  source.Shadow().SetAlpha(42);
  source.Shadow().SetBlur(90);
  source.Shadow().SetColor(clSilver);
  source.Shadow().SetOffsetX(-3);
  source.Shadow().SetOffsetY(4);
  source.Gradual().SetEnabled(true);
  source.Gradual().SetStyle(gsCenterToTB);
  source.Gradual().SetStartColor(clRed);
  source.Texture().SetMode(tmCenter);
  // Only the last corner pixel is marked, so the later check covers both the size and the content
  // of the copied picture.
  TBitmap picture(2, 3, pf24bit);
  picture.SetPixelColor(1, 2, RGB(1, 2, 3));
  source.Texture().SetPicture(picture);
  source.SetAlpha(60);
  source.SetBlur(5);
  source.SetAngle(-45);
  source.SetNoise(9);
  source.SetSpray(3);
  source.SetOutline(true);
  source.SetHorzMirror(true);

  TChangeLog log;
  TZoAATEffect e(log.Handler());
  e.Assign(source);
  // Assign stays silent even though it turns on the shadow and the gradual, which would notify if
  // set one by one.
  EXPECT_EQ(log.calls, 0);
  EXPECT_TRUE(e.Shadow().Enabled());
  EXPECT_EQ(e.Shadow().Alpha(), 42);
  EXPECT_EQ(e.Shadow().Blur(), 90);
  EXPECT_EQ(e.Shadow().Color(), clSilver);
  EXPECT_EQ(e.Shadow().OffsetX(), -3);
  EXPECT_EQ(e.Shadow().OffsetY(), 4);
  EXPECT_TRUE(e.Gradual().Enabled());
  EXPECT_EQ(e.Gradual().Style(), gsCenterToTB);
  EXPECT_EQ(e.Gradual().StartColor(), clRed);
  EXPECT_EQ(e.Texture().Mode(), tmCenter);
  // ASSERT ends the test here if no picture was copied, so the next line does not read a missing
  // one.
  ASSERT_TRUE(e.Texture().HasGraphic());
  EXPECT_EQ(e.Texture().Picture().PixelColor(1, 2), RGB(1, 2, 3));
  EXPECT_EQ(e.Alpha(), 60);
  EXPECT_EQ(e.Blur(), 5);
  EXPECT_EQ(e.Angle(), -45);
  EXPECT_EQ(e.Noise(), 9);
  EXPECT_EQ(e.Spray(), 3);
  EXPECT_TRUE(e.Outline());
  EXPECT_TRUE(e.HorzMirror());
  // The source sets only the horizontal mirror, so this catches the two being mixed up.
  EXPECT_FALSE(e.VertMirror());

  // Setting a whole sub-object is Assign followed by Changed.
  TZoAATShadow other;
  // This shadow stays disabled while the one in e is enabled, so SetShadow also switches it off.
  other.SetAlpha(11);
  e.SetShadow(other);
  EXPECT_EQ(e.Shadow().Alpha(), 11);
  EXPECT_FALSE(e.Shadow().Enabled());
  // One notification for the whole replacement, not one for each differing value, and it comes
  // although the new shadow is disabled.
  EXPECT_EQ(log.calls, 1);
}

TEST(AATEffectSettings, AssignAcrossClasses) {
  TZoAATEffect e;
  TZoAATShadow shadow;
  shadow.SetEnabled(true);
  TZoAATGradual gradual;
  gradual.Assign(shadow);  // both enabled objects: only Enabled carries over
  EXPECT_TRUE(gradual.Enabled());
  // A shadow has no style to give, so the gradual keeps its default.
  EXPECT_EQ(gradual.Style(), gsLeftToRight);
  EXPECT_NO_THROW(e.Assign(shadow)) << "any notify object is accepted, nothing copied";
  struct TOther : TPersistent {
  } other;
  // Written as try and catch instead of EXPECT_THROW because the message is checked too.
  // ADD_FAILURE is reached only if Assign does not throw.
  try {
    e.Assign(other);
    ADD_FAILURE() << "an unrelated class was accepted";
  } catch (const Exception& ex) {
    EXPECT_STREQ(ex.what(), "Cannot assign");
  }
}

TEST(AATEffectSettings, TexturePictureChangeNotifies) {
  TChangeLog log;
  TZoAATEffect e(log.Handler());
  e.Texture().SetEnabled(true);
  TBitmap picture(4, 4, pf24bit);
  e.Texture().SetPicture(picture);
  // Enabling the texture is the first call and setting the picture the second.
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(e.Texture().Picture().Width(), 4);
}

TEST(AATEffectIni, SavesEveryKey) {
  TZoAATEffect e;
  e.Shadow().SetEnabled(true);
  // A system colour is saved as its symbolic value, not as the RGB it currently stands for:
  // -16777201 is 0xFF00000F as a signed 32-bit number.
  e.Shadow().SetColor(clBtnFace);
  e.Shadow().SetOffsetX(-2);
  e.Gradual().SetStyle(gsBottomToTop);
  e.SetAngle(90);
  e.SetOutline(true);
  TMemIniFile ini;
  e.SaveToIni(ini, "Fx");
  // Keys whose setting was not touched above are expected with their defaults, such as 16777215
  // (0xFFFFFF, white) for the gradual's start colour. Enumerations are saved as numbers, so
  // reordering the styles would change the meaning of stored files; gsBottomToTop is 3.
  const struct {
    const char* key;
    int value;
  } expected[] = {
      {"Alpha", 100},         {"Blur", 0},          {"Noise", 0},       {"Spray", 0},
      {"Angle", 90},          {"Outline", 1},       {"HorzMirror", 0},  {"VertMirror", 0},
      {"Shadow", 1},          {"ShadowAlpha", 70},  {"ShadowBlur", 80}, {"ShadowColor", -16777201},
      {"ShadowOffsetX", -2},  {"ShadowOffsetY", 2}, {"Gradual", 0},     {"GradualStartColor", 16777215},
      {"GradualEndColor", 0}, {"GradualStyle", 3},  {"Texture", 0},     {"TextureMode", 0},
  };
  // 12345 is not an expected value anywhere in the table, so a key that was not saved fails the
  // comparison.
  for (const auto& k : expected) EXPECT_EQ(ini.ReadInteger("Fx", k.key, 12345), k.value) << k.key;
  // The count catches the opposite case, a saved key that the table does not list. A new setting
  // needs a row above.
  EXPECT_EQ(ini.ReadSection("Fx").size(), std::size(expected));
}

TEST(AATEffectIni, LoadsWithoutNotifyingAndRepairsBadValues) {
  TMemIniFile ini;
  ini.WriteInteger("Fx", "Alpha", 55);
  ini.WriteBool("Fx", "Shadow", true);
  ini.WriteInteger("Fx", "ShadowColor", -16777201);
  ini.WriteInteger("Fx", "ShadowOffsetY", -7);
  ini.WriteInteger("Fx", "GradualStyle", 6);  // past the last style
  ini.WriteInteger("Fx", "TextureMode", 4);   // past the last mode
  ini.WriteInteger("Fx", "Blur", 500);        // out of range
  ini.WriteBool("Fx", "HorzMirror", true);

  TChangeLog log;
  TZoAATEffect e(log.Handler());
  // Style and mode start away from their defaults, so the checks below can tell a repaired value
  // from one left alone.
  e.Gradual().SetStyle(gsCenterToLR);
  e.Texture().SetMode(tmNormal);
  e.SetSpray(4);
  // SetSpray has notified by now; the count restarts so that only LoadFromIni is measured.
  log.calls = 0;
  e.LoadFromIni(ini, "Fx");
  EXPECT_EQ(log.calls, 0);
  EXPECT_EQ(e.Alpha(), 55);
  EXPECT_TRUE(e.Shadow().Enabled());
  EXPECT_EQ(e.Shadow().Color(), clBtnFace);
  EXPECT_EQ(e.Shadow().OffsetY(), -7);
  EXPECT_EQ(e.Shadow().OffsetX(), 2) << "a missing key keeps the current value";
  // The section has no Spray key, so the 4 set before loading survives.
  EXPECT_EQ(e.Spray(), 4);
  // A number past the last style or mode falls back to the default, not to the value held before
  // loading.
  EXPECT_EQ(e.Gradual().Style(), gsLeftToRight);
  EXPECT_EQ(e.Texture().Mode(), tmTiled);
  // A plain number out of range is clamped like in the setter: 500 becomes 100.
  EXPECT_EQ(e.Blur(), 100);
  EXPECT_TRUE(e.HorzMirror());
}

TEST(AATEffectIni, RoundTrip) {
  // The values chosen here differ from the defaults, so b can only show them if they were both
  // saved and loaded.
  TZoAATEffect a;
  a.Shadow().SetEnabled(true);
  a.Shadow().SetAlpha(85);
  a.Shadow().SetBlur(90);
  a.Shadow().SetColor(clSilver);
  a.Shadow().SetOffsetX(1);
  a.Shadow().SetOffsetY(-1);
  a.Gradual().SetEnabled(true);
  a.Gradual().SetStartColor(clFuchsia);
  a.Gradual().SetEndColor(clGreen);
  a.Gradual().SetStyle(gsCenterToTB);
  a.Texture().SetEnabled(true);
  a.Texture().SetMode(tmStretched);
  a.SetAlpha(1);
  a.SetBlur(2);
  a.SetNoise(3);
  a.SetSpray(4);
  // The lowest angle allowed, which loading must not cut or wrap.
  a.SetAngle(-360);
  a.SetVertMirror(true);
  TMemIniFile ini;
  a.SaveToIni(ini, "S");
  TZoAATEffect b;
  b.LoadFromIni(ini, "S");
  // Saving b again lets the loop compare the two sections key by key, so it also covers keys added
  // to SaveToIni later.
  TMemIniFile again;
  b.SaveToIni(again, "S");
  for (const std::string& key : ini.ReadSection("S"))
    EXPECT_EQ(again.ReadInteger("S", key, -1), ini.ReadInteger("S", key, -2)) << key;
  // Checked directly as well, because two equal sections alone would not prove that the values in
  // them are the ones set in a.
  EXPECT_EQ(b.Shadow().Color(), clSilver);
  EXPECT_EQ(b.Gradual().Style(), gsCenterToTB);
  EXPECT_EQ(b.Angle(), -360);
}

}  // namespace
