/*
 * Asks the user a question or for a file name through modal Qt dialogs, or through a hook when one
 * is set. Both entry points first normalize their input, then try the hook, and only then find an
 * owner form and run the dialog, giving the focus back afterwards. The save path turns the filter
 * string into pairs, from which come the Qt filters and the extension to append; names containing
 * double quotes take a separate route through the dialog subclass.
 */
#include "platform/classlib/Dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

#include "platform/qt/QtBridge.h"

namespace {

// A local static is built on first use, so a hook can be set even from another file's static
// initializer. It starts empty, which means real dialogs.
TMessageDlgHook& MessageHook() {
  static TMessageDlgHook hook;
  return hook;
}

TSaveDialogHook& SaveHook() {
  static TSaveDialogHook hook;
  return hook;
}

// The form a dialog belongs to: the one that owns the dialog's component
// while it shows, else the form the user works in.
TForm* DialogOwnerForm(const TComponent* component = nullptr) {
  // The search stops at the nearest owning form even when that form is not showing; the screen's
  // choice is used then, not a form further up.
  for (const TComponent* c = component; c; c = c->Owner())
    if (auto* f = dynamic_cast<const TForm*>(c)) {
      if (f->Visible() && f->HostWidget() && f->HostWidget()->isVisible()) return const_cast<TForm*>(f);
      break;
    }
  return Screen ? Screen->DialogOwner() : nullptr;
}

// Runs a standard dialog as a transient of its owner, above it also when
// the owner is always on top, and hands the focus back to the owner after.
template <class Run>
auto RunOwnedDialog(QWidget* dialog, TForm* owner, Run run) {
  // The flag has to be set before run() shows the dialog, as Qt hides a visible widget when its
  // window flags change.
  if (owner && owner->Topmost()) dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto result = run();
  // The nested event loop may have hidden the form or ended the application, so both are checked
  // again before taking the focus.
  if (owner && owner->Visible() && !(Application && Application->Terminated())) owner->SetFocus();
  return result;
}

std::string KindCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirmation";
    case mtCustom: break;
  }
  return Application ? Application->Title : std::string();
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

int ClosedAnswer(TMsgDlgButtons buttons) {
  if (buttons & mbCancel) return mrCancel;
  if (buttons & mbNo) return mrNo;
  return mrOk;
}

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// "Desc (*.a)" stays as it is; other descriptions get their masks appended,
// because the dialog reads the masks from the last parentheses.
QString QtFilter(const TSaveDialog::TFilterPair& p) {
  // Qt separates masks by spaces: "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)".
  QString masks = Latin1(p.Pattern).split(';', Qt::SkipEmptyParts).join(' ');
  QString desc = Latin1(p.Description);
  if (desc.endsWith(")") && desc.contains("(")) return desc;
  return desc + " (" + masks + ")";
}

}  // namespace

// ---------------------------------------------------------------- message box

void SetMessageDlgHook(TMessageDlgHook hook) { MessageHook() = std::move(hook); }

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, const std::string& caption) {
  if (buttons == 0) buttons = mbOK;
  // Built before the hook is tried, so a hook sees the final caption and buttons, with 0 already
  // turned into OK.
  TMessageDlgRequest request{text, caption.empty() ? KindCaption(type) : caption, type, buttons};
  if (MessageHook()) return MessageHook()(request);

  TForm* owner = DialogOwnerForm();
  QMessageBox box(IconOf(type), Latin1(request.Caption), Latin1(text), QMessageBox::NoButton,
                  owner ? owner->HostWidget() : nullptr);
  struct Choice {
    TMsgDlgBtn bit;
    QMessageBox::StandardButton qt;
    int result;
  };
  // The table order also picks the default button, the first one offered. For mbYesNoCancel that
  // is Yes, while Cancel becomes the escape button because its result equals the closed answer.
  static constexpr Choice kChoices[] = {{mbYes, QMessageBox::Yes, mrYes},
                                        {mbNo, QMessageBox::No, mrNo},
                                        {mbOK, QMessageBox::Ok, mrOk},
                                        {mbCancel, QMessageBox::Cancel, mrCancel}};
  int closed = ClosedAnswer(buttons);
  bool haveDefault = false;
  for (const Choice& c : kChoices) {
    if (!(buttons & c.bit)) continue;
    QPushButton* b = box.addButton(c.qt);
    if (!haveDefault) {
      box.setDefaultButton(b);
      haveDefault = true;
    }
    if (c.result == closed) box.setEscapeButton(b);
  }
  RunOwnedDialog(&box, owner, [&] { return box.exec(); });
  QAbstractButton* clicked = box.clickedButton();
  if (!clicked) return closed;
  QMessageBox::StandardButton which = box.standardButton(clicked);
  for (const Choice& c : kChoices)
    if (c.qt == which) return c.result;
  return closed;
}

// ---------------------------------------------------------------- save dialog

void SetSaveDialogHook(TSaveDialogHook hook) { SaveHook() = std::move(hook); }

TSaveDialog::TSaveDialog(TComponent* owner) : TComponent(owner) {}

// Splits at every bar and takes the parts two by two: "A|*.a|B" gives three parts and the single
// pair A, "*.a". An empty filter gives one empty part and so no pairs. Only patterns are trimmed.
std::vector<TSaveDialog::TFilterPair> TSaveDialog::ParseFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<TFilterPair> pairs;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.push_back({parts[i], Trim(parts[i + 1])});
  return pairs;
}

std::string TSaveDialog::ExtensionFor(int index) const {
  std::vector<TFilterPair> pairs = ParseFilter(Filter);
  if (index >= 1 && index <= int(pairs.size())) {
    std::string first = pairs[std::size_t(index - 1)].Pattern;
    first = Trim(first.substr(0, first.find(';')));
    // Only a plain mask yields an extension: "*.txt;*.log" gives "txt", but "*.*" has a wildcard
    // after the dot and falls through to DefaultExt. There "*.qcs" loses its star, then its dot,
    // and a wildcard still left means no extension.
    if (first.size() > 2 && first.compare(0, 2, "*.") == 0 && first.find_first_of("*?", 2) == std::string::npos)
      return first.substr(2);
  }
  std::string ext = DefaultExt;
  if (ext.compare(0, 1, "*") == 0) ext.erase(0, 1);
  if (ext.compare(0, 1, ".") == 0) ext.erase(0, 1);
  if (ext.find_first_of("*?") != std::string::npos) return {};
  return ext;
}

// Only the part after the last slash is examined, so with "txt" the name "a.b/file" becomes
// "a.b/file.txt", while "file.log" stays as it is.
std::string TSaveDialog::CompleteName(const std::string& name, int index) const {
  std::string ext = ExtensionFor(index);
  if (name.empty() || ext.empty()) return name;
  std::size_t slash = name.find_last_of('/');
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  // A dot that only starts the name (".profile") is no extension.
  std::size_t dot = last.find_last_of('.');
  if (dot != std::string::npos && dot > 0) return name;
  return name + "." + ext;
}

namespace {

// NOTE: Qt's own file dialog reads double quotes in the typed name as a list
// of several files ('say "hi" #1' would save "hi"). A save takes one name,
// quotes and all, so such a name is taken here as typed.
class TOneNameSaveDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  QString chosen;

  void accept() override {
    // The edit is found by the object name Qt gives it. If it is not found, the typed text counts
    // as empty and Qt's own accept runs.
    auto* edit = findChild<QLineEdit*>("fileNameEdit");
    QString typed = edit ? edit->text() : QString();
    if (!typed.contains('"')) {
      QFileDialog::accept();
      return;
    }
    QString path = QDir(directory()).absoluteFilePath(typed);
    QFileInfo info(path);
    if (info.isDir()) return;
    if (info.suffix().isEmpty() && !defaultSuffix().isEmpty()) path += "." + defaultSuffix();
    // Checked after the suffix is added, so the question is about the file that would really be
    // replaced. Any answer but Yes leaves the dialog open.
    if (QFileInfo::exists(path) && !testOption(QFileDialog::DontConfirmOverwrite) &&
        QMessageBox::warning(this, windowTitle(),
                             tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    chosen = path;
    // Skips QFileDialog::accept, which would split the name at its quotes; Execute reads chosen
    // instead of selectedFiles().
    QDialog::accept();
  }
};

}  // namespace

bool TSaveDialog::Execute() {
  std::vector<TFilterPair> pairs = ParseFilter(Filter);
  // Without pairs the clamp range would be 1 to 0, which std::clamp does not allow. With three
  // pairs, a FilterIndex of 9 becomes 3.
  int index = pairs.empty() ? 1 : std::clamp(FilterIndex, 1, int(pairs.size()));
  if (SaveHook()) {
    FilterIndex = index;
    std::optional<std::string> typed = SaveHook()(*this);
    if (!typed) return false;
    // FilterIndex is read again here because the hook may have changed it.
    FileName = CompleteName(*typed, FilterIndex);
    return true;
  }

  TForm* owner = DialogOwnerForm(this);
  TOneNameSaveDialog dlg(owner ? owner->HostWidget() : nullptr, Latin1(Title.empty() ? std::string("Save As") : Title));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const TFilterPair& p : pairs) filters << QtFilter(p);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(filters[index - 1]);
  }
  dlg.setDefaultSuffix(QString::fromStdString(ExtensionFor(index)));
  // Keeps the suffix in step with the filter the user picks. The captured locals outlive the
  // connection, which ends with dlg.
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&](const QString& f) {
    int i = int(filters.indexOf(f)) + 1;
    if (i > 0) dlg.setDefaultSuffix(QString::fromStdString(ExtensionFor(i)));
  });
  if (!InitialDir.empty()) dlg.setDirectory(QFile::decodeName(QByteArray::fromStdString(InitialDir)));
  if (!FileName.empty()) dlg.selectFile(QFile::decodeName(QByteArray::fromStdString(FileName)));
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
  dlg.setSizeGripEnabled(Options & ofEnableSizing);
  if (RunOwnedDialog(&dlg, owner, [&] { return dlg.exec(); }) != QDialog::Accepted) return false;
  QStringList chosen = dlg.chosen.isEmpty() ? dlg.selectedFiles() : QStringList{dlg.chosen};
  if (chosen.isEmpty()) return false;
  FileName = QFile::encodeName(chosen.first()).toStdString();
  // indexOf gives -1 for an unknown filter, so picked is 0 and FilterIndex keeps its value.
  int picked = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
  if (picked > 0) FilterIndex = picked;
  return true;
}
