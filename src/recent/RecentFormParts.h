// RecentFormParts: the pieces the palette window, its two dialogs and the
// picker window are built from, so the windows dress their controls alike.
//
// Every helper creates a control owned by `form` and placed on `parent`
// (the form unless given), at pixel coordinates of the parent's client area.
// Pictures are compiled-in resources (":/..."); a picture that cannot be
// loaded leaves the control without it (nothing is raised).
//
//   MakeSkin         TZoFormShape covering the form, shaping and dragging it
//   MakeTitleIcon    16 x 16 TImage at 10, 8, its key colour see-through
//   MakeImageButton  TPNGButton with "<base>_normal/_pressed/_hover.png"
//                    (and "_disabled.png" when there is one), its hint shown
//   MakeSkinLabel    TZoAATLabel, auto-sized, in Arial of a pixel height,
//                    colour $535353 unless given, with the silver drop
//                    shadow of the skinned windows (offset 1, 1, blur 90,
//                    alpha 75) and text blur 2
//   SilverShadow     that shadow and blur on an effect (the picker's labels
//                    give their own alpha and text blur)
#pragma once

#include <string>

#include "platform/classlib/ExtPictures.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/PngButton.h"
#include "toolkit/ZoAATCtrls.h"
#include "toolkit/ZoForms.h"

// The skins' highlight, #0861BA: a label under the pointer, a button's
// glyph under it, and the ring around the control with the keyboard focus.
constexpr TColor kSkinAccent = 0xBA6108;

// Cursor number of the hand cursor ("ZOHAND") in the screen's cursor table,
// on the picker's value and zoom labels, the palette's clips and the Info
// dialog's link.
constexpr TCursor crZoHand = 5;
// Registers the hand cursor unless it is already there; false when its
// picture cannot be loaded (the controls keep the arrow).
bool RegisterHandCursor();

TZoFormShape* MakeSkin(TForm* form, const std::string& picture);
TImage* MakeTitleIcon(TForm* form, const char* name, const std::string& picture);
TPNGButton* MakeImageButton(TForm* form, const char* name, const std::string& pictureBase, int left, int top, int width,
                            int height, const std::string& hint);

struct TSkinLabelStyle {
  int PixelHeight = 10;
  bool Bold = false;
  TColor Colour = 0x535353;
};
TZoAATLabel* MakeSkinLabel(TForm* form, const char* name, int left, int top, const std::string& caption,
                           TSkinLabelStyle style = {});
// The same dressing on a label made elsewhere (a link label).
void DressSkinLabel(TZoAATLabel* label, const std::string& caption, TSkinLabelStyle style);
void SilverShadow(TZoAATEffect& effect, int alpha = 75, int textBlur = 2);
