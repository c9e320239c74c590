// Program entry: the program lock, the application, the picker window first
// (it becomes the main window), then the message loop.
#include "platform/classlib/Forms.h"
#include "desktop/ProgramLock.h"
#include "recent/exportdesc_u.h"
#include "recent/infoform_u.h"
#include "app/pickerform_u.h"
#include "recent/recentform_u.h"

int main(int argc, char** argv) {
  CreateProgramLock();
  TApplication app(argc, argv);
  app.Title = "Mavisto 1.5";
  auto* picker = app.CreateForm<Tpickerform>();
  auto* recent = app.CreateForm<Trecentform>();
  auto* info = app.CreateForm<Tinfoform>();
  auto* desc = app.CreateForm<Texpdescform>();
  picker->AttachWindows(recent, info, desc);
  app.Run();
  return 0;
}
