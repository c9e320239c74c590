// Program entry: the program lock, the application, the picker window first
// (it becomes the main window), then the message loop.
#include "platform/classlib/Forms.h"
#include "desktop/ProgramLock.h"
#include "platform/os/Session.h"
#include "recent/exportdesc_u.h"
#include "recent/infoform_u.h"
#include "app/pickerform_u.h"
#include "recent/recentform_u.h"

int main(int argc, char** argv) {
  CreateProgramLock();
  TPlatformChoice platform;  // X where a display answers, also under Wayland
  TApplication app(argc, argv);
  platform.Started();
  app.Title = "Mavisto 1.5";
  // Windows of class "Mavisto" (instance "mavisto"), matching the desktop
  // entry example.mavisto.Mavisto.desktop.
  app.SetDesktopIdentity("Mavisto", "example.mavisto.Mavisto");
  app.LoadIcon({":/icons/app16.png", ":/icons/app32.png", ":/icons/app48.png", ":/icons/app64.png",
                ":/icons/app128.png", ":/icons/app256.png"});
  auto* picker = app.CreateForm<Tpickerform>();
  auto* recent = app.CreateForm<Trecentform>();
  auto* info = app.CreateForm<Tinfoform>();
  auto* desc = app.CreateForm<Texpdescform>();
  picker->AttachWindows(recent, info, desc);
  app.Run();
  return 0;
}
