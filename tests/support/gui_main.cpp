// The one main of the tests that run windows: the real class library on
// Qt's offscreen platform (MAVISTO_TEST_REAL_DISPLAY keeps the display the
// environment names), with settings and runtime folders of its own, so no
// test reads or writes the user's settings, and test processes running side
// by side do not find each other as "the running copy".
#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/classlib/Forms.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("MAVISTO_TEST_REAL_DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Tests choose their session themselves; the desktop's must not leak in.
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("XDG_SESSION_TYPE");
  // Both made readable by this user only, as a runtime folder must be.
  TTempFolder config("mavisto-config"), runtime("mavisto-runtime");
  qputenv("XDG_CONFIG_HOME", QByteArray(config.Path().c_str()));
  qputenv("XDG_RUNTIME_DIR", QByteArray(runtime.Path().c_str()));
  testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv, QtBackend());
  app.Title = "Mavisto 1.5";
  return RUN_ALL_TESTS();
}
