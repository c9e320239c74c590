// TApplication: the application object (Forms.h).
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <algorithm>

#include "platform/classlib/Backend.h"
#include "platform/classlib/FormWindow.h"
#include "platform/classlib/Forms.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv, IBackend& backend) : TComponent(nullptr), backend_(&backend) {
  InstallBackend(backend_);
  backend_->Start(argc, argv);
  Application = this;
  if (!Screen) Screen = new TScreen;
  SetHintColor(HintColor);
  KeepWindowsOnMonitors();
}

TApplication::~TApplication() {
  // Forms go first, while the application and the screen still exist.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  Application = nullptr;
  backend_->Stop(KeepClipboardAfterExit);
  InstallBackend(nullptr);
}

void TApplication::SetHintColor(TColor c) {
  HintColor = c;
  backend_->SetHintColor(c);
}

void TApplication::Run() {
  if (terminated_) return;
  if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
  QGuiApplication::exec();
}

void TApplication::Terminate() {
  terminated_ = true;
  // NOTE: QCoreApplication::quit first closes every window and gives up when
  // one stays, as a form's window does while a modal form runs, or when it
  // hides instead (Close): with the palette shown the program ran on
  // whenever the toolkit asked the palette first. exit ends every event
  // loop, the nested ones included, whatever shows.
  QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool TApplication::LoadIcon(const std::vector<std::string>& pictures) {
  QIcon icon;
  for (const std::string& path : pictures) {
    QPixmap pm(QString::fromStdString(path));
    if (!pm.isNull()) icon.addPixmap(pm);
  }
  if (icon.isNull()) return false;
  // Every window without an icon of its own shows it, in every size it has.
  QGuiApplication::setWindowIcon(icon);
  return true;
}

void TApplication::SetDesktopIdentity(const std::string& className, const std::string& desktopFileName) {
  // NOTE: on X11 the toolkit takes the class of WM_CLASS from the
  // application name when it creates its first window.
  QCoreApplication::setApplicationName(QString::fromStdString(className));
  QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
}

void TApplication::WindowMinimized(TForm* form) {
  if (minimized_ || !mainForm_ || !form) return;
  Minimize();
}

void TApplication::Minimize(bool offScreen) {
  if (!mainForm_ || minimized_) return;
  minimized_ = true;
  activeBeforeMinimize_ = Screen->DialogOwner();
  hiddenByMinimize_.clear();
  for (TForm* f : Screen->forms_)
    if (f != mainForm_ && f->Visible()) {
      hiddenByMinimize_.push_back(f);
      f->Host()->Unmap();
    }
  if (offScreen)
    mainForm_->Host()->Unmap();
  else
    mainForm_->SetWindowState(wsMinimized);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::MainWindowRestored() {
  if (!minimized_) return;
  minimized_ = false;
  std::vector<TForm*> hidden;
  hidden.swap(hiddenByMinimize_);
  for (TForm* f : hidden) {
    if (f->Visible()) f->MapWindow();
  }
  // The window manager gives the focus to the windows just shown: the one
  // that had it before takes it back.
  TForm* back = activeBeforeMinimize_ ? activeBeforeMinimize_ : mainForm_;
  activeBeforeMinimize_ = nullptr;
  if (back && back->Visible() && back->Host()->Mapped()) back->SetFocus();
  if (OnRestore) OnRestore(this);
}

void TApplication::Restore() {
  if (!mainForm_) return;
  // NOTE: a hidden window shown while still minimised is mapped as iconic
  // (_NET_WM_STATE_HIDDEN), which a window manager started later honours:
  // the state goes first, then the window is mapped.
  mainForm_->Host()->ShowNormal();
  MainWindowRestored();
}

void TApplication::BringToFront() {
  if (mainForm_) mainForm_->BringToFront();
}

void TApplication::ShowException(const std::exception& e) { ShowException(std::string(e.what())); }

void TApplication::ShowException(const std::string& message) {
  std::string text = message;
  // The classic box ends the sentence with a full stop unless the text
  // already ends in a byte at or below '.': the stop itself, a comma, ')',
  // '!', a quote, a space and the rest of that range of ASCII. It compares
  // bytes, not punctuation, so "Why?" and "Done:" get a stop too, as in
  // the classic box.
  if (!text.empty() && text.back() > '.') text += '.';
  TForm* owner = Screen ? Screen->DialogOwner() : nullptr;
  // Owned by the form the user works in: above it, and the focus goes back to it.
  backend_->ErrorBox(Title, text, {owner ? owner->Host() : nullptr, owner && owner->Topmost()});
  if (owner && owner->Visible() && !terminated_) owner->SetFocus();
}

std::string TApplication::ExeName() { return QCoreApplication::applicationFilePath().toStdString(); }
