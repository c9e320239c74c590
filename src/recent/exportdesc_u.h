// exportdesc_u: the add-description dialog, shown modally before the
// palette is saved; its Save starts the writer of the chosen kind.
//
// State is carried by two tags:
//   Tag          the ExportKind to write (recent/ExportKind.h), set by
//                Trecentform::BeginSave before showing the dialog
//   csdesc->Tag  1 when the user pressed Save, 0 otherwise
//
//   event                          memo Tag  memo text          then
//   showing (FormShow)             0         kept, all selected  the memo has the keyboard
//   Save (btOk)                    1         kept               close
//   Cancel (btCancel)              0         emptied            close
//   close button (btsisclose)      0         kept               close
//   the desktop's close            unchanged kept               close
//   closing (FormClose)            if memo Tag is 1: RecentForm's writer of the kind
//                                  in Tag (GaeQCS2 ... GaeJSON); other numbers write nothing
//
// Keyboard (Forms.h, "Keyboard focus"): Tab and Shift+Tab move between the
// memo, Save, Cancel and the close button; Return or Space presses the
// button with the focus; Escape is the close button (the text stays).
//
// The memo (MaxLength 500 characters, CR LF counting 2) holds the
// description as 8-bit Latin-1 text with "?" for what Latin-1 cannot hold
// (StdCtrls.h); it keeps what was typed last between saves, except after
// Cancel. A writer's error (EInOutError) is shown in the application's
// exception box; the program runs on.
//
// The client area is 222 x 256 pixels; the dialog has no place of its own
// (BeginSave puts it 15 pixels right of and below the palette window).
// RecentForm is borrowed.
#pragma once

#include "platform/classlib/ExtPictures.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/PngButton.h"
#include "toolkit/ZoAATCtrls.h"
#include "toolkit/ZoEdit.h"
#include "toolkit/ZoForms.h"

class Trecentform;

class Texpdescform : public TForm {
 public:
  explicit Texpdescform(TComponent* owner);

  TZoFormShape* FrmShpHi;
  TImage* ficoc;
  TZoAATLabel* lbcommand;
  TZoMemo* csdesc;
  TPNGButton* btOk;
  TPNGButton* btCancel;
  TPNGButton* btsisclose;

  // The palette window whose writers the dialog starts.
  Trecentform* RecentForm = nullptr;

  void FormShow(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void btopaboutClick(TObject* sender);
  void btCancelClick(TObject* sender);
  void btsiscloseClick(TObject* sender);
};
