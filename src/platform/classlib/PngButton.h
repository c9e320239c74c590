// PngButton: the image button of the title bars and tool rows.
//
// A windowless control without frame or caption that shows one of its PNG
// pictures (alpha-blended over what lies below, centred in its bounds) by
// state, and raises OnClick on a left press and release over it:
//
//   state         when                                            picture
//   pbsNormal     pointer elsewhere, or held down but dragged off  ImageNormal
//   pbsOver       pointer over it, no button held                  ImageOver
//   pbsDown       left button pressed on it and pointer over it    ImageDown
//   pbsDisabled   Enabled is False                                 ImageDisabled
//
// An empty picture falls back to ImageNormal; an empty ImageDisabled shows
// ImageNormal in grey at half opacity. Hiding the button or disabling it
// forgets the pointer and the press. ShowHint starts True, so a Hint set on
// the button shows as its tooltip. To assistive tools it is a button named
// by its hint, pressed as a click presses it.
#pragma once

#include "platform/classlib/Controls.h"
#include "platform/classlib/PngImage.h"

enum TPNGButtonState { pbsNormal, pbsOver, pbsDown, pbsDisabled };

class TPNGButton : public TGraphicControl {
 public:
  explicit TPNGButton(TComponent* owner);

  const TPngImage& ImageNormal() const { return normal_; }
  void SetImageNormal(const TPngImage& p);
  const TPngImage& ImageOver() const { return over_; }
  void SetImageOver(const TPngImage& p);
  const TPngImage& ImageDown() const { return down_; }
  void SetImageDown(const TPngImage& p);
  const TPngImage& ImageDisabled() const { return disabled_; }
  void SetImageDisabled(const TPngImage& p);

  TPNGButtonState State() const;
  void SetEnabled(bool v) override;
  void Paint(TCanvas& canvas) override;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

 protected:
  void VisibleChanging() override;
  TAccessibleRole DefaultAccessibleRole() const override { return arButton; }

 private:
  void SetPointer(bool over, bool held);
  TPngImage normal_, over_, down_, disabled_;
  bool pointerOver_ = false;
  bool held_ = false;
};
