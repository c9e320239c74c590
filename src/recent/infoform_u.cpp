#include "recent/infoform_u.h"

#include "platform/classlib/StdCtrls.h"
#include "recent/MakerSite.h"
#include "recent/RecentFormParts.h"

namespace {

std::string Res(const char* name) { return std::string(":/dialogs/") + name; }

// The maker's notice line under the slogan.
constexpr const char* kNoticeLine = "(c) The Mavisto developers";

}  // namespace

Tinfoform::Tinfoform(TComponent* owner) : TForm(owner) {
  BeginLoading();
  SetName("infoform");
  SetCaption("Info");
  SetWindowKind(wkDialog);
  SetColor(clWhite);
  Font().Name = "Arial";
  Font().Height = -11;
  SetBounds(0, 0, 222, 256);
  RegisterHandCursor();

  FrmShpHi = MakeSkin(this, Res("info_skin.png"));
  btsisclose = MakeImageButton(this, "btsisclose", Res("info_btn_close"), 192, 8, 21, 13, "Hide");
  btsisclose->OnClick = [this](TObject* s) { btsiscloseClick(s); };
  btsisclose->SetTabStop(true);
  ficoc = MakeTitleIcon(this, "ficoc", Res("info_title.png"));

  ibog = new TImage(this);
  ibog->SetName("ibog");
  ibog->SetParent(this);
  ibog->SetBounds(29, 57, 32, 32);
  ibog->LoadPicture(Res("info_logo.png"));

  lbcmycap = MakeSkinLabel(this, "lbcmycap", 70, 54, "Mavisto v1.5", {.PixelHeight = 11, .Bold = true});
  lbslog = MakeSkinLabel(this, "lbslog", 70, 68, "Free Desktop Color Picker");
  lbcopy = MakeSkinLabel(this, "lbcopy", 70, 81, kNoticeLine);
  ZoAATLabel1 = MakeSkinLabel(this, "ZoAATLabel1", 19, 129, "Freeware", {.Colour = clGreen});
  lbwe = MakeSkinLabel(this, "lbwe", 150, 129, "By Telmor");

  Bevel1 = new TBevel(this);
  Bevel1->SetName("Bevel1");
  Bevel1->SetParent(this);
  Bevel1->SetBounds(15, 144, 193, 9);
  Bevel1->SetShape(bsTopLine);

  atpcs = MakeSkinLabel(this, "atpcs", 16, 160, "About .qcs file :", {.Bold = true});
  lbdet = MakeSkinLabel(this, "lbdet", 17, 176, "QCS color scheme created with Mavisto");
  lbnio = MakeSkinLabel(this, "lbnio", 18, 189, "can be viewed using our free QCS Viewer.");
  lbnert = MakeSkinLabel(this, "lbnert", 27, 202, "The viewer can be downloaded from :");

  lblnk = new TZoAATLinkLabel(this);
  lblnk->SetName("lblnk");
  lblnk->SetParent(this);
  lblnk->SetLeft(68);
  lblnk->SetTop(222);
  DressSkinLabel(lblnk, std::string(MakerSiteHost), {.Colour = 0xA00000});
  lblnk->Effect().FontEffect().Shadow().SetColor(0x8080FF);
  lblnk->Effect().SetTransparent(true);
  lblnk->SetHint("Visit Our Website");
  lblnk->SetShowHint(true);
  lblnk->SetCursor(crZoHand);
  THotLink& link = lblnk->HotLink();
  link.SetFadeDelay(200);
  link.SetColor(clRed);
  link.SetUnderLine(true);
  link.SetTransparent(true);
  link.SetURL(MakerSiteLink());
  lblnk->SetTabStop(true);

  FocusMarkColor = kSkinAccent;
  OnKeyDown = [this](TObject* s, unsigned short& key, TShiftState) {
    if (key == VK_ESCAPE) btsiscloseClick(s);
  };
}

void Tinfoform::DoShow() {
  // CenterOver wins over the main window, and a missing Application leaves over null, so the
  // position stays unchanged. For an over window at left 100 and 400 wide, a dialog 222 wide lands
  // at 100 + 178 / 2 = 189; over a narrower window the offset turns negative and the dialog sticks
  // out on both sides.
  TForm* over = CenterOver ? CenterOver : (Application ? Application->MainForm() : nullptr);
  if (over && over != this)
    SetBounds(over->Left() + (over->Width() - Width()) / 2, over->Top() + (over->Height() - Height()) / 2, Width(),
              Height());
  // Comes after the move, so the base class shows the dialog at its new place.
  TForm::DoShow();
}

void Tinfoform::btsiscloseClick(TObject*) { Close(); }

// Can be called again with other lines: existing labels are refilled, a missing or empty line
// hides its label, and lines past the second are ignored.
void Tinfoform::SetSessionNote(const std::vector<std::string>& lines) {
  // The room between the notice line and "Freeware" holds two lines.
  constexpr int kNoteTops[2] = {99, 112};
  for (std::size_t i = 0; i < lbsession.size(); ++i) {
    std::string text = i < lines.size() ? lines[i] : std::string();
    if (!lbsession[i]) {
      // No label is created for a line that was never needed, so without a note the dialog gains
      // no extra components.
      if (text.empty()) continue;
      std::string name = "lbsession" + std::to_string(i + 1);
      lbsession[i] = MakeSkinLabel(this, name.c_str(), 16, kNoteTops[i], text, {.Colour = 0x0050B0});
    }
    // Needed for a label kept from an earlier call; one just made already has this text.
    lbsession[i]->SetCaption(text);
    lbsession[i]->SetVisible(!text.empty());
  }
}
