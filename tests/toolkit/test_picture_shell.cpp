// The picture container's change notification and the shell services the
// text controls use: the link opener's test hook and the account texts.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>

#include "platform/classlib/Picture.h"
#include "platform/os/Shell.h"

// Checks that a picture tells its listener about real changes to itself, and that the shell
// helpers answer predictably without opening anything. The URL hook and the environment outlive a
// test, so the tests that change them set them back at the end.
TEST(Picture, EveryChangeThroughThePictureNotifiesOnce) {
  TPicture picture;
  std::vector<const TObject*> senders;
  picture.OnChange = [&](TObject* sender) { senders.push_back(sender); };
  EXPECT_TRUE(picture.Empty());

  TBitmap dot(2, 1, pf24bit);
  dot.SetPixelColor(1, 0, clRed);
  dot.Transparent = true;
  picture.SetBitmap(dot);
  EXPECT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders.back(), &picture);
  EXPECT_EQ(picture.Width(), 2);
  EXPECT_EQ(picture.Bitmap().PixelColor(1, 0), clRed);
  EXPECT_TRUE(picture.Bitmap().Transparent);

  TPicture other;
  other.Assign(picture);
  EXPECT_EQ(other.Bitmap().PixelColor(1, 0), clRed);
  EXPECT_EQ(senders.size(), 1u) << "the source does not hear it";

  QTemporaryDir dir;
  const std::string path = dir.filePath("dot.png").toStdString();
  // Saved from the bitmap, not the picture, so the count of notifications stays put; the load
  // further down needs this file.
  ASSERT_TRUE(dot.SaveToFile(path));
  picture.Clear();
  EXPECT_TRUE(picture.Empty());
  EXPECT_EQ(senders.size(), 2u);
  picture.Clear();
  EXPECT_EQ(senders.size(), 2u) << "nothing to clear, nothing changed";
  EXPECT_FALSE(picture.LoadFromFile(dir.filePath("missing.png").toStdString()));
  EXPECT_EQ(senders.size(), 2u);
  EXPECT_TRUE(picture.LoadFromFile(path));
  EXPECT_EQ(senders.size(), 3u);
  EXPECT_EQ(picture.Bitmap().PixelColor(1, 0), clRed);

  EXPECT_THROW(picture.Assign(TPersistent()), Exception);
}

TEST(Shell, TheHookTakesTheAddressInsteadOfTheDesktop) {
  std::vector<std::string> opened;
  // The hook's return value is what OpenURL hands back, hence the false expected below although
  // the address was taken.
  SetOpenURLHook([&](const std::string& url) {
    opened.push_back(url);
    return false;
  });
  EXPECT_FALSE(OpenURL("https://example.org/"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
  SetOpenURLHook({});
  EXPECT_FALSE(OpenURL("")) << "an empty address is refused before the desktop sees it";
}

TEST(Shell, OwnerFallsBackToTheLoginNameAndOrganizationComesFromTheEnvironment) {
  EXPECT_FALSE(LoginName().empty());
  EXPECT_FALSE(RegisteredOwner().empty());

  const QByteArray kept = qgetenv("ORGANIZATION");
  qunsetenv("ORGANIZATION");
  EXPECT_EQ(RegisteredOrganization(), "");
  // The variable is read as UTF-8: C3 A9 comes back as the single byte E9, and the three bytes E2
  // 82 AC as one question mark.
  qputenv("ORGANIZATION", QByteArray("  Caf\xC3\xA9 \xE2\x82\xAC Works "));
  EXPECT_EQ(RegisteredOrganization(), "Caf\xE9 ? Works") << "Latin-1, ? for what it cannot hold, trimmed";
  qputenv("ORGANIZATION", QByteArray(300, 'x'));
  EXPECT_EQ(RegisteredOrganization().size(), 255u);
  // A null array means the variable was not set at all, which differs from set but empty, so it is
  // removed again.
  if (kept.isNull())
    qunsetenv("ORGANIZATION");
  else
    qputenv("ORGANIZATION", kept);
}
