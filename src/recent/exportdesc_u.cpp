#include "recent/exportdesc_u.h"

#include <exception>

#include "recent/RecentFormParts.h"
#include "recent/recentform_u.h"

namespace {

std::string Res(const char* name) { return std::string(":/dialogs/") + name; }

}  // namespace

Texpdescform::Texpdescform(TComponent* owner) : TForm(owner) {
  BeginLoading();
  SetName("expdescform");
  SetCaption("Add Description");
  SetWindowKind(wkDialog);
  SetColor(clWhite);
  Font().Name = "Arial";
  Font().Height = -11;
  SetBounds(0, 0, 222, 256);

  FrmShpHi = MakeSkin(this, Res("desc_skin.png"));
  // The skin owns the form's show event and passes it on as its own.
  FrmShpHi->OnFormShow = [this](TObject* s) { FormShow(s); };
  ficoc = MakeTitleIcon(this, "ficoc", Res("desc_title.png"));

  // Sized to its text: the designed 166 x 13 cuts the last two characters
  // off with this font engine's Arial metrics.
  lbcommand = MakeSkinLabel(this, "lbcommand", 10, 34, "Add description for the color scheme :");

  csdesc = new TZoMemo(this);
  csdesc->SetName("csdesc");
  csdesc->SetParent(this);
  csdesc->SetBounds(10, 51, 201, 175);
  csdesc->Font().Name = "Arial";
  csdesc->Font().Height = -11;
  csdesc->Font().Color = clWindowText;
  csdesc->Font().Changed();
  csdesc->SetMaxLength(500);
  csdesc->SetScrollBars(ssVertical);
  csdesc->SetFrameColor(0xC5C5C5);
  csdesc->SetFrameHotColor(0xC5C5C5);
  csdesc->SetFrameVisible(true);
  csdesc->SetFramingPreference(fpCustomFraming);
  csdesc->SetTabStop(true);
  // Named by the line above it, which says what to type.
  csdesc->SetAccessibleName(lbcommand->Caption());

  btOk = MakeImageButton(this, "btOk", Res("desc_btn_save"), 143, 229, 41, 20, "Save");
  btOk->OnClick = [this](TObject* s) { btopaboutClick(s); };
  btCancel = MakeImageButton(this, "btCancel", Res("desc_btn_cancel"), 36, 229, 41, 20, "Cancel");
  btCancel->OnClick = [this](TObject* s) { btCancelClick(s); };
  btsisclose = MakeImageButton(this, "btsisclose", Res("desc_btn_close"), 192, 8, 21, 13, "Cancel");
  btsisclose->OnClick = [this](TObject* s) { btsiscloseClick(s); };
  // Tab order: the memo first, then Save, Cancel and the close button.
  for (TPNGButton* b : {btOk, btCancel, btsisclose}) b->SetTabStop(true);
  FocusMarkColor = kSkinAccent;

  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  // The memo gets the keyboard back whenever the dialog becomes active (it
  // cannot before the window shows), unless a button has it.
  OnActivate = [this](TObject*) {
    if (!FocusedControl() || FocusedControl() == csdesc) csdesc->SetFocus();
  };
  OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState) {
    if (key == VK_ESCAPE) btsiscloseClick(s);
  };
}

void Texpdescform::FormShow(TObject*) {
  csdesc->Tag = 0;
  csdesc->SetFocus();
  csdesc->SelectAll();
}

void Texpdescform::btopaboutClick(TObject*) {
  csdesc->Tag = 1;
  Close();
}

void Texpdescform::btCancelClick(TObject*) {
  csdesc->Tag = 0;
  csdesc->Clear();
  Close();
}

void Texpdescform::btsiscloseClick(TObject*) {
  csdesc->Tag = 0;
  Close();
}

void Texpdescform::FormClose(TObject*, TCloseAction&) {
  if (csdesc->Tag != 1 || !RecentForm) return;
  // NOTE: the writer's error is shown here rather than left to unwind
  // through the window system's event dispatch; the dialog still closes.
  try {
    switch (ExportKind(Tag)) {
      case ekQcsFile: RecentForm->GaeQCS2(); break;
      case ekHtmlPage: RecentForm->GaeHTM(); break;
      case ekTextFile: RecentForm->GaeTXT(); break;
      case ekGimpPalette: RecentForm->GaeGPL(); break;
      case ekCssVariables: RecentForm->GaeCSS(); break;
      case ekJsonTokens: RecentForm->GaeJSON(); break;
      default: break;
    }
  } catch (const std::exception& e) {
    if (Application) Application->ShowException(e);
  }
}
