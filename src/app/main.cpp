// Program entry: the program lock, the application, the picker window first
// (it becomes the main window), then the message loop.
#include "Forms.h"
#include "ProgramLock.h"
#include "Session.h"
#include "exportdesc_u.h"
#include "infoform_u.h"
#include "pickerform_u.h"
#include "recentform_u.h"

int main(int argc, char** argv) {
  CreateProgramLock();
  TPlatformChoice platform;  // X where a display answers, also under Wayland
  TApplication app(argc, argv);
  platform.Started();
  app.Title = "Mavisto 1.5";
  auto* picker = app.CreateForm<Tpickerform>();
  auto* recent = app.CreateForm<Trecentform>();
  auto* info = app.CreateForm<Tinfoform>();
  auto* desc = app.CreateForm<Texpdescform>();
  picker->AttachWindows(recent, info, desc);
  app.Run();
  return 0;
}
