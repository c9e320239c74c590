// Dialogs: the standard message box and save-file dialog.
//
// Both are the desktop's real dialogs, running a nested event loop until the
// user answers. Each belongs to a form: the save dialog to the form that owns
// it while that form shows, a message box to the active form (else the form
// active last, else the main form). The dialog is transient for that form's
// window and above it, also when the form is always on top, and the form
// takes the focus back when the dialog closes.
//
// MessageDlg shows a text with an icon by kind and a set of buttons and
// returns the modal result of the button pressed (mrYes, mrNo, mrOk,
// mrCancel). Closing the box without a choice answers mrCancel when Cancel
// is offered, else mrNo when No is, else mrOk. The caption is the kind's
// name ("Confirmation", "Warning", "Error", "Information") or, for mtCustom
// or when one is given, the caption passed in. Text is 8-bit (Latin-1).
//
// TSaveDialog asks for a file name to save to. Filter holds description and
// pattern pairs split by vertical bars, "Text File (*.txt)|*.txt|All (*.*)|*.*",
// a pattern may list several masks split by ";". FilterIndex is 1-based and
// holds the chosen pair after Execute. A name typed without an extension
// gets the first extension of the chosen pair's pattern when that is a plain
// "*.ext" mask, else DefaultExt (a leading "*." or "." is ignored, so
// "*.qcs" and "qcs" mean the same). Execute returns true and sets FileName
// (full path) when the user confirms a name; false when cancelled, leaving
// FileName as it was. With ofOverwritePrompt, choosing an existing file asks
// first. FileName and InitialDir are paths in the file system's own encoding
// (UTF-8 on Linux), not 8-bit text, so every name the user can pick can be
// opened; Filter and Title are 8-bit (Latin-1) text.
//
// Tests answer both without a human: while a hook is set it is called in
// place of the dialog and nothing is shown. The save hook plays the user: it
// returns the name typed (and may change FilterIndex) or nullopt for Cancel;
// Execute then completes the extension by the rule above.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/classlib/Forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;  // set of TMsgDlgBtn bits
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, const std::string& caption = {});

struct TMessageDlgRequest {
  std::string Text;
  std::string Caption;
  TMsgDlgType Type;
  TMsgDlgButtons Buttons;
};
using TMessageDlgHook = std::function<int(const TMessageDlgRequest&)>;
// Nullptr (the default) shows real boxes again.
void SetMessageDlgHook(TMessageDlgHook hook);

enum TOpenOption : unsigned { ofOverwritePrompt = 1, ofHideReadOnly = 2, ofEnableSizing = 4 };
using TOpenOptions = unsigned;  // set of TOpenOption bits

class TSaveDialog;
using TSaveDialogHook = std::function<std::optional<std::string>(TSaveDialog& dialog)>;
void SetSaveDialogHook(TSaveDialogHook hook);

class TSaveDialog : public TComponent {
 public:
  explicit TSaveDialog(TComponent* owner);

  std::string Filter;
  int FilterIndex = 1;
  std::string DefaultExt;
  std::string Title;  // empty: "Save As"
  std::string FileName;
  std::string InitialDir;
  TOpenOptions Options = ofHideReadOnly | ofEnableSizing;

  bool Execute();

  // The filter as description and pattern pairs (a lone last description
  // without pattern is dropped).
  struct TFilterPair {
    std::string Description;
    std::string Pattern;
  };
  static std::vector<TFilterPair> ParseFilter(const std::string& filter);
  // The extension (without dot) a name typed without one gets under the
  // filter pair `index` (1-based); empty when there is none.
  std::string ExtensionFor(int index) const;
  // `name` with that extension added when its last component has none.
  std::string CompleteName(const std::string& name, int index) const;
};
