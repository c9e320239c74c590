// Program entry: one process, one picker window first, then the message loop.
#include "Forms.h"
#include "pickerform_u.h"

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  app.Title = "Mavisto 1.5";
  app.CreateForm<Tpickerform>();
  app.Run();
  return 0;
}
