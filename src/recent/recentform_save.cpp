// The recent picks window's saving: the dialog set-ups and the six writers.
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

#include "recent/FileNameText.h"
#include "platform/os/SafeFileWriter.h"
#include "recent/PeerPaletteFiles.h"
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

// The save dialog of each ExportKind, in the kinds' order.
struct TSaveDialogSetup {
  const char* DefaultExt;
  const char* Filter;
  const char* Title;
};
// clang-format off
constexpr TSaveDialogSetup kSaveDialogs[] = {
    {"*.qcs",  "QCS Color Scheme (*.qcs)|*.qcs",                           "Save Recent Picks as QCS..."},
    {"*.html", "HTML Web Page (*.html)|*.html|HTM Web Page (*.htm)|*.htm", "Save Recent Picks as Web Page..."},
    {"*.txt",  "Text File (*.txt)|*.txt",                                  "Save Recent Picks as Text File..."},
    {"*.gpl",  "GIMP Palette (*.gpl)|*.gpl",                               "Save Recent Picks as GIMP Palette..."},
    {"*.css",  "CSS Variables (*.css)|*.css",                              "Save Recent Picks as CSS Variables..."},
    {"*.json", "JSON Tokens (*.json)|*.json",                              "Save Recent Picks as JSON Tokens..."},
};
// clang-format on
static_assert(std::size(kSaveDialogs) == ekJsonTokens + 1, "one save dialog a kind");

}  // namespace

void Trecentform::SaveasQCSColorScheme1Click(TObject*) { BeginSave(ekQcsFile); }
void Trecentform::SaveasHTML1Click(TObject*) { BeginSave(ekHtmlPage); }
void Trecentform::SaveasTextFile1Click(TObject*) { BeginSave(ekTextFile); }
void Trecentform::SaveasGIMPPalette1Click(TObject*) { BeginSave(ekGimpPalette); }
void Trecentform::SaveasCSSVariables1Click(TObject*) { BeginSave(ekCssVariables); }
void Trecentform::SaveasJSONTokens1Click(TObject*) { BeginSave(ekJsonTokens); }

void Trecentform::BeginSave(ExportKind kind) {
  if (!DescForm) return;
  DescForm->SetBounds(Left() + 15, Top() + 15, DescForm->Width(), DescForm->Height());
  // The filter index stays as the user left it.
  if (kind >= 0 && std::size_t(kind) < std::size(kSaveDialogs)) {
    const TSaveDialogSetup& setup = kSaveDialogs[kind];
    SavDlg->DefaultExt = setup.DefaultExt;
    SavDlg->Filter = setup.Filter;
    SavDlg->Title = setup.Title;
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

// The files for other programs are UTF-8: the palette's name may come from
// the file's stem, which keeps every character of the name in UTF-8.

void Trecentform::GaeGPL() {
  if (DescForm) DescForm->Hide();
  if (!SavDlg->Execute()) return;
  WriteExport(SavDlg->FileName, BuildGimpPaletteFile(Description(), FileNameToUtf8(SavDlg->FileName), recentColors_));
}

void Trecentform::GaeCSS() {
  if (DescForm) DescForm->Hide();
  if (!SavDlg->Execute()) return;
  WriteExport(SavDlg->FileName, BuildCssVariablesFile(Description(), recentColors_));
}

void Trecentform::GaeJSON() {
  if (DescForm) DescForm->Hide();
  if (!SavDlg->Execute()) return;
  WriteExport(SavDlg->FileName, BuildJsonTokensFile(Description(), recentColors_));
}
