// A tiny program with the picker's desktop components, driven by the
// process tests: the single-instance guard, the window state store under
// the picker's key and the program lock.
//
// stdout, one line each: "created" (the form's OnCreate ran), "shown L T W H"
// (the form is up), "other N|p0|p1|..." (a later start handed over),
// "minimized MS" (the application minimised MS ms after the event loop
// started, which is before the form shows), "tick T"
// (every 50 ms once asked; T is std::chrono::steady_clock in ms, the same
// clock in every process of the machine), "message CAPTION|TEXT" (a message
// box the program showed; the helper answers it with OK at once).
// "palette" (a second window shows, as the palette does beside the picker).
// stdin: "move X Y", "ticks", "palette", "quit".
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/classlib/Dialogs.h"
#include "platform/classlib/Forms.h"
#include "platform/qt/QtBackend.h"
#include "desktop/ProgramLock.h"
#include "desktop/ZoCCompRunOnce.h"
#include "desktop/ZoCCompWdwState.h"

namespace {

void Say(const std::string& line) { std::cout << line << std::endl; }

class Thelperform : public TForm {
 public:
  explicit Thelperform(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetName("pickerform");
    SetBounds(205, 148, 222, 124);
    deformreg = new TZoCCompRegWdwState(this);
    deformreg->SetName("deformreg");
    deformreg->Options = woIgnoreSize;
    deformreg->SetSubKey("Software\\Korvane\\Freeware\\Mavisto 1.5\\Main Window");
    OnlyOnce = new TZoRunOnce(this);
    OnlyOnce->SetName("OnlyOnce");
    OnlyOnce->OnOtherInstance = [](TObject*, std::uint32_t count, const std::vector<std::string>& params) {
      std::string line = "other " + std::to_string(count);
      for (const std::string& p : params) line += "|" + p;
      Say(line);
    };
    OnCreate = [this](TObject*) {
      Say("created");
      deformreg->ApplyStoredPlacement();
    };
    OnDestroy = [this](TObject*) { deformreg->RecordPlacement(); };
  }
  TZoCCompRegWdwState* deformreg;
  TZoRunOnce* OnlyOnce;
};

}  // namespace

int main(int argc, char** argv) {
  CreateProgramLock();
  TApplication app(argc, argv, QtBackend());
  app.Title = "Mavisto 1.5";
  SetMessageDlgHook([](const TMessageDlgRequest& box) {
    Say("message " + box.Caption + "|" + box.Text);
    return int(mrOk);
  });
  Thelperform* form = app.CreateForm<Thelperform>();

  QElapsedTimer sinceRun;
  QTimer::singleShot(0, [&] {
    std::ostringstream s;
    s << "shown " << form->Left() << " " << form->Top() << " " << form->Width() << " " << form->Height();
    Say(s.str());
  });
  QTimer watchMinimized;
  QObject::connect(&watchMinimized, &QTimer::timeout, [&] {
    if (!Application->Minimized()) return;
    Say("minimized " + std::to_string(sinceRun.elapsed()));
    watchMinimized.stop();
  });
  watchMinimized.start(5);

  TForm* palette = app.CreateForm<TForm>();
  palette->SetBounds(432, 148, 222, 256);

  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [] {
    using namespace std::chrono;
    Say("tick " + std::to_string(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()));
  });

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buf[256];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      input.setEnabled(false);
      Application->Terminate();
      return;
    }
    pending.append(buf, std::size_t(n));
    std::size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      std::istringstream in(pending.substr(0, eol));
      pending.erase(0, eol + 1);
      std::string cmd;
      int x = 0, y = 0;
      in >> cmd >> x >> y;
      if (cmd == "quit") Application->Terminate();
      if (cmd == "move") form->SetBounds(x, y, form->Width(), form->Height());
      if (cmd == "ticks") ticks.start(50);
      if (cmd == "palette") {
        palette->Show();
        Say("palette");
      }
    }
  });

  sinceRun.start();
  app.Run();
  return 0;
}
