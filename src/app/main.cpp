// Program entry: the program lock, the application, the picker window first
// (it becomes the main window), then the message loop.
#include "Forms.h"
#include "ProgramLock.h"
#include "pickerform_u.h"

int main(int argc, char** argv) {
  CreateProgramLock();
  TApplication app(argc, argv);
  app.Title = "Mavisto 1.5";
  app.CreateForm<Tpickerform>();
  app.Run();
  return 0;
}
