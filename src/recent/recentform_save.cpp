// The recent picks window's saving: the dialog set-ups and the three writers.
#include <filesystem>
#include <string>
#include <string_view>

#include "recent/FileNameText.h"
#include "platform/os/SafeFileWriter.h"
#include "recent/exportdesc_u.h"
#include "recent/recentform_u.h"
#include "recent/zoxqcs2_utilz.h"

namespace {

// The generator named in every export: the application title.
std::string Generator() { return Application ? Application->Title : std::string(); }

// The exception box shows 8-bit text: the file's name goes into it as the
// exports write names.
void WriteExport(const std::string& fileName, std::string_view bytes) {
  try {
    WriteFileSafely(std::filesystem::path(fileName), bytes);
  } catch (const EInOutError& e) {
    throw EInOutError(e.Error(), e.Path(), FileNameToText(fileName));
  }
}

}  // namespace

void Trecentform::SaveasQCSColorScheme1Click(TObject*) { BeginSave(ekQcsFile); }
void Trecentform::SaveasHTML1Click(TObject*) { BeginSave(ekHtmlPage); }
void Trecentform::SaveasTextFile1Click(TObject*) { BeginSave(ekTextFile); }

void Trecentform::BeginSave(ExportKind kind) {
  if (!DescForm) return;
  DescForm->SetBounds(Left() + 15, Top() + 15, DescForm->Width(), DescForm->Height());
  // The filter index stays as the user left it.
  switch (kind) {
    case ekQcsFile:
      SavDlg->DefaultExt = "*.qcs";
      SavDlg->Filter = "QCS Color Scheme (*.qcs)|*.qcs";
      SavDlg->Title = "Save Recent Picks as QCS...";
      break;
    case ekHtmlPage:
      SavDlg->DefaultExt = "*.html";
      SavDlg->Filter = "HTML Web Page (*.html)|*.html|HTM Web Page (*.htm)|*.htm";
      SavDlg->Title = "Save Recent Picks as Web Page...";
      break;
    case ekTextFile:
      SavDlg->DefaultExt = "*.txt";
      SavDlg->Filter = "Text File (*.txt)|*.txt";
      SavDlg->Title = "Save Recent Picks as Text File...";
      break;
    default: break;
  }
  DescForm->Tag = kind;
  DescForm->ShowModal();
}

std::string Trecentform::Description() const { return DescForm ? DescForm->csdesc->Text() : std::string(); }

// Each writer reads the palette and the description at the moment of
// writing; the name comes from the dialog as the file system spells it, and
// goes into the page title or text stem as 8-bit text.

void Trecentform::GaeQCS2() {
  if (DescForm) DescForm->Hide();
  if (!SavDlg->Execute()) return;
  WriteExport(SavDlg->FileName, BuildQcsFile(Generator(), Description(), recentColors_));
}

void Trecentform::GaeHTM() {
  if (DescForm) DescForm->Hide();
  if (!SavDlg->Execute()) return;
  WriteExport(SavDlg->FileName,
              BuildPageFile(Generator(), Description(), FileNameToText(SavDlg->FileName), recentColors_));
}

void Trecentform::GaeTXT() {
  if (DescForm) DescForm->Hide();
  if (!SavDlg->Execute()) return;
  WriteExport(SavDlg->FileName,
              BuildTextFile(Generator(), Description(), FileNameToText(SavDlg->FileName), recentColors_));
}
