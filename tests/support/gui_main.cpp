// Test main for GUI tests: the real class library on Qt's offscreen
// platform, with a temporary settings folder so no test touches the user's.
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "platform/classlib/Forms.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("MAVISTO_TEST_REAL_DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Tests choose their session themselves; the desktop's must not leak in.
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("XDG_SESSION_TYPE");
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  // A runtime folder of its own: test processes running side by side must
  // not find each other as "the running copy".
  QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  app.Title = "Mavisto 1.5";
  return RUN_ALL_TESTS();
}
