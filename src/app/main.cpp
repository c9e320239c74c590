// Program entry: the program lock, the application, the picker window first
// (it becomes the main window), then the message loop, which the close
// button or an ending signal (EndSignals.h) ends. Started with
// kClipboardKeeperArgument it is the clipboard keeper instead (ClipboardKeeper.h).
#include <cstring>

#include "platform/classlib/Forms.h"
#include "platform/qt/QtBackend.h"
#include "platform/os/ClipboardKeeper.h"
#include "platform/os/EndSignals.h"
#include "desktop/ProgramLock.h"
#include "platform/os/Session.h"
#include "recent/exportdesc_u.h"
#include "recent/infoform_u.h"
#include "app/pickerform_u.h"
#include "recent/recentform_u.h"

int main(int argc, char** argv) {
  // Started again by itself at exit to keep its clipboard text: nothing of
  // the program runs then, not even the single-instance guard.
  if (argc == 2 && std::strcmp(argv[1], kClipboardKeeperArgument) == 0) return RunClipboardKeeper();
  CreateProgramLock();
  TPlatformChoice platform;  // X where a display answers, also under Wayland
  TApplication app(argc, argv, QtBackend());
  platform.Started();
  // Ended as the close button ends it: positions saved, clipboard handed over.
  EndOnSignals([&app](int) { app.Terminate(); });
  app.Title = "Mavisto 1.5";
  // Windows of class "Mavisto" (instance "mavisto"), matching the desktop
  // entry example.mavisto.Mavisto.desktop.
  app.SetDesktopIdentity("Mavisto", "example.mavisto.Mavisto");
  app.LoadIcon({":/icons/app16.png", ":/icons/app32.png", ":/icons/app48.png", ":/icons/app64.png",
                ":/icons/app128.png", ":/icons/app256.png"});
  app.KeepClipboardAfterExit = true;
  auto* picker = app.CreateForm<Tpickerform>();
  auto* recent = app.CreateForm<Trecentform>();
  auto* info = app.CreateForm<Tinfoform>();
  auto* desc = app.CreateForm<Texpdescform>();
  picker->AttachWindows(recent, info, desc);
  app.Run();
  return 0;
}
