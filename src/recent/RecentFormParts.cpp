#include "recent/RecentFormParts.h"

#include "Artwork.h"

namespace {

// The load result is ignored, so a failed load is not reported to the caller.
TPngImage Png(const std::string& path) {
  TPngImage p;
  p.LoadFromFile(path);
  return p;
}

}  // namespace

bool RegisterHandCursor() {
  if (!Screen) return false;
  return Screen->HasCursor(crZoHand) ||
         Screen->SetCustomCursor(crZoHand, ":/cursors/hand.png", Artwork::HandHotX, Artwork::HandHotY);
}

TZoFormShape* MakeSkin(TForm* form, const std::string& picture) {
  auto* skin = new TZoFormShape(form);
  skin->SetName("FrmShpHi");
  skin->SetParent(form);
  skin->LoadPicture(picture);
  return skin;
}

TImage* MakeTitleIcon(TForm* form, const char* name, const std::string& picture) {
  auto* icon = new TImage(form);
  icon->SetName(name);
  icon->SetParent(form);
  icon->SetBounds(10, 8, 16, 16);
  icon->LoadPicture(picture);
  icon->SetTransparent(true);
  return icon;
}

TPNGButton* MakeImageButton(TForm* form, const char* name, const std::string& pictureBase, int left, int top, int width,
                            int height, const std::string& hint) {
  auto* b = new TPNGButton(form);
  b->SetName(name);
  b->SetParent(form);
  b->SetBounds(left, top, width, height);
  b->SetImageNormal(Png(pictureBase + "_normal.png"));
  b->SetImageDown(Png(pictureBase + "_pressed.png"));
  b->SetImageOver(Png(pictureBase + "_hover.png"));
  // Only the palette's clear and save buttons have a picture of their own.
  TPngImage disabled;
  // Set only after a successful load, so other buttons never receive an empty disabled picture.
  if (disabled.LoadFromFile(pictureBase + "_disabled.png")) b->SetImageDisabled(disabled);
  b->SetHint(hint);
  b->SetShowHint(true);
  return b;
}

void SilverShadow(TZoAATEffect& effect, int alpha, int textBlur) {
  TZoAATShadow& s = effect.Shadow();
  s.SetEnabled(true);
  s.SetColor(clSilver);
  s.SetOffsetX(1);
  s.SetOffsetY(1);
  s.SetBlur(90);
  s.SetAlpha(alpha);
  effect.SetBlur(textBlur);
}

void DressSkinLabel(TZoAATLabel* label, const std::string& caption, TSkinLabelStyle style) {
  label->Font().Name = "Arial";
  // The height is stored negated: a PixelHeight of 10 becomes -10.
  label->Font().Height = -style.PixelHeight;
  label->Font().Color = style.Colour;
  // Assigned, not merged: any style a passed-in label already had is replaced.
  label->Font().Style = style.Bold ? fsBold : 0;
  // Called once, after the last direct field change.
  label->Font().Changed();
  SilverShadow(label->Effect().FontEffect());
  label->SetCaption(caption);
}

TZoAATLabel* MakeSkinLabel(TForm* form, const char* name, int left, int top, const std::string& caption,
                           TSkinLabelStyle style) {
  auto* label = new TZoAATLabel(form);
  label->SetName(name);
  label->SetParent(form);
  label->SetLeft(left);
  label->SetTop(top);
  DressSkinLabel(label, caption, style);
  return label;
}
