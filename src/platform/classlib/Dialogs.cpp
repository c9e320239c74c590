#include "platform/classlib/Dialogs.h"

#include <algorithm>

#include "platform/classlib/Backend.h"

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
  for (const TComponent* c = component; c; c = c->Owner())
    if (auto* f = dynamic_cast<const TForm*>(c)) {
      if (f->Visible() && f->Host() && f->Host()->Mapped()) return const_cast<TForm*>(f);
      break;
    }
  return Screen ? Screen->DialogOwner() : nullptr;
}

// Runs a standard dialog as a transient of its owner, above it also when
// the owner is always on top, and hands the focus back to the owner after.
template <class Run>
auto RunOwnedDialog(TForm* owner, Run run) {
  auto result = run(TDialogOwner{owner ? owner->Host() : nullptr, owner && owner->Topmost()});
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

}  // namespace

// ---------------------------------------------------------------- message box

void SetMessageDlgHook(TMessageDlgHook hook) { MessageHook() = std::move(hook); }

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, const std::string& caption) {
  if (buttons == 0) buttons = mbOK;
  TMessageDlgRequest request{text, caption.empty() ? KindCaption(type) : caption, type, buttons};
  if (MessageHook()) return MessageHook()(request);

  return RunOwnedDialog(DialogOwnerForm(), [&](const TDialogOwner& owner) {
    return Backend().MessageBox(request, ClosedAnswer(buttons), owner);
  });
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

bool TSaveDialog::Execute() {
  std::vector<TFilterPair> pairs = ParseFilter(Filter);
  int index = pairs.empty() ? 1 : std::clamp(FilterIndex, 1, int(pairs.size()));
  if (SaveHook()) {
    FilterIndex = index;
    std::optional<std::string> typed = SaveHook()(*this);
    if (!typed) return false;
    FileName = CompleteName(*typed, FilterIndex);
    return true;
  }

  std::optional<TSaveChoice> chosen = RunOwnedDialog(
      DialogOwnerForm(this), [&](const TDialogOwner& owner) { return Backend().SaveDialog(*this, index, owner); });
  if (!chosen) return false;
  FileName = chosen->FileName;
  if (chosen->FilterIndex > 0) FilterIndex = chosen->FilterIndex;
  return true;
}
