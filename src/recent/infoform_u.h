// infoform_u: the Info dialog: the program's name and slogan, the maker's
// notice line and web link, and a note on QCS files. Shown modally by the
// picker window's Info button; the close button hides it.
//
// Every showing centres the dialog over CenterOver (the application's main
// window when none is set): left = over.Left + (over.Width - 222) div 2,
// top likewise with the heights. Without either it keeps its place.
//
// The link label lblnk shows the maker's host (MakerSite.h), fades to red
// and underlined while the pointer is over it (200 ms) and opens the
// maker's address with a trailing slash when clicked. Client area 222 x 256
// pixels. CenterOver is borrowed.
//
// Keyboard (Forms.h, "Keyboard focus"): Escape closes the dialog as its
// close button does; Tab moves between the close button and the link, and
// Return or Space presses the one with the focus.
//
// Under Wayland the picker leaves a note of up to two lines under the
// notice line (SetSessionNote); on X11 there is none and the dialog is as
// designed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/classlib/ExtPictures.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/PngButton.h"
#include "toolkit/ZoAATCtrls.h"
#include "toolkit/ZoForms.h"

class Tinfoform : public TForm {
 public:
  explicit Tinfoform(TComponent* owner);

  TZoFormShape* FrmShpHi;
  TPNGButton* btsisclose;
  TImage* ficoc;
  TImage* ibog;
  TZoAATLabel* lbcmycap;
  TZoAATLabel* lbslog;
  TZoAATLabel* lbcopy;
  TZoAATLabel* ZoAATLabel1;
  TZoAATLabel* lbwe;
  TBevel* Bevel1;
  TZoAATLabel* atpcs;
  TZoAATLabel* lbdet;
  TZoAATLabel* lbnio;
  TZoAATLabel* lbnert;
  TZoAATLinkLabel* lblnk;

  // The window to centre over; nullptr: the application's main window.
  TForm* CenterOver = nullptr;

  void btsiscloseClick(TObject* sender);
  // Up to two short lines about what works in this session; none hides them.
  void SetSessionNote(const std::vector<std::string>& lines);
  std::array<TZoAATLabel*, 2> lbsession{};

 protected:
  void DoShow() override;
};
