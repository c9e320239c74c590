// Program entry: the program lock, the application, the picker window first
// (it becomes the main window), then the message loop.
#include "Forms.h"
#include "ProgramLock.h"
#include "exportdesc_u.h"
#include "infoform_u.h"
#include "pickerform_u.h"
#include "recentform_u.h"

int main(int argc, char** argv) {
  CreateProgramLock();
  TApplication app(argc, argv);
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
