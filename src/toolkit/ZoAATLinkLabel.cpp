// TZoAATLinkLabel: the hover fade between the normal and the hot look, and
// the link a click opens.
#include <cstdlib>

#include "platform/os/Shell.h"
#include "raster/Rounding.h"
#include "toolkit/ZoAATCtrls.h"

namespace {

// Puts the kept effect back and lifts the update lock on every exit.
class THotLookGuard {
 public:
  explicit THotLookGuard(TZoAATGraphicControl& control) : control_(control) {
    control_.BeginUpdate();
    kept_.Assign(control_.FontEx().Effect());
  }
  ~THotLookGuard() {
    control_.FontEx().Effect().Assign(kept_);
    control_.EndUpdate();
  }
  THotLookGuard(const THotLookGuard&) = delete;
  THotLookGuard& operator=(const THotLookGuard&) = delete;

 private:
  TZoAATGraphicControl& control_;
  TZoAATEffect kept_;
};

}  // namespace

THotLink::THotLink() : TCustomParam(nullptr, {}) {}

void THotLink::Assign(const TPersistent& source) {
  TCustomParam::Assign(source);
  if (auto* o = dynamic_cast<const THotLink*>(&source)) {
    fade_ = o->fade_;
    fadeDelay_ = o->fadeDelay_;
    color_ = o->color_;
    url_ = o->url_;
    underline_ = o->underline_;
  }
}

TZoAATLinkLabel::TZoAATLinkLabel(TComponent* owner)
    : TZoAATLabel(owner), fadeTimer_(std::make_unique<TTimer>(nullptr)) {
  fadeTimer_->SetEnabled(false);
  fadeTimer_->SetInterval(kLinkFadeInterval);
  fadeTimer_->SetOnTimer([this](TObject*) { FadeTick(); });
}

TZoAATLinkLabel::~TZoAATLinkLabel() {
  SetDestroying();
  fadeTimer_->SetEnabled(false);
}

void TZoAATLinkLabel::RenderHot() {
  THotLookGuard guard(*this);
  FontEx().Effect().Assign(hotLink_.FontEffect());
  TCanvas& c = hotImage_.Canvas();
  FontEx().Canvas = &c;
  c.Font.Assign(Font());
  c.Font.Color = hotLink_.Color();
  if (hotLink_.UnderLine()) c.Font.Style |= fsUnderline;
  const TSize extent = MemoExtent(hotMemo_, Caption());
  // An auto-sized label has just been sized to its normal text: the hot
  // text starts at the border whatever the alignment.
  const TPoint at = !AutoSize() || Align != alNone ? Place(extent, false) : TPoint{Border(), Border()};
  SizeToClient(hotImage_);
  c.Brush.Color = hotLink_.BackColor();
  c.Brush.Style = bsSolid;
  if (hotLink_.Transparent())
    DrawParentImage(c);
  else if (hotLink_.BackGround().Empty())
    c.FillRect(ClientRect());
  else
    DrawBackground(c, ClientRect(), hotLink_.BackGroundMode(), hotLink_.BackGround());
  c.Brush.Style = bsClear;
  MemoTextOut(hotMemo_, at.X, at.Y, Caption());
}

void TZoAATLinkLabel::MouseEntered() {
  if (!Enabled()) return;
  hot_ = true;
  RenderOffscreen();
  RenderHot();
  // A paint before the first tick shows the level on screen, not an old blend.
  CrossFade(blendImage_, offscreen_, shownLevel_, hotImage_);
  if (hotLink_.Fade())
    SetFadeState(1);
  else
    ShowLevel(kFadeLevelMax);
}

void TZoAATLinkLabel::MouseLeft() {
  if (!Enabled()) return;
  if (hotLink_.Fade())
    SetFadeState(2);
  else
    ShowLevel(0);
  hot_ = false;
}

void TZoAATLinkLabel::Click() {
  if (!hotLink_.URL().empty()) OpenURL(hotLink_.URL());
  TZoAATLabel::Click();
}

void TZoAATLinkLabel::SetEnabled(bool v) {
  TZoAATLabel::SetEnabled(v);
  if (v) return;
  // Back to the normal look at once; Hot goes too, or a label disabled
  // under the mouse would keep showing its last blend after the mouse left.
  hot_ = false;
  SetFadeState(0);
  ShowLevel(0);
  if (CanApply()) Invalidate();
}

void TZoAATLinkLabel::InitView() {
  TZoAATLabel::InitView();
  UpdateView();
}

void TZoAATLinkLabel::UpdateView() {
  TZoAATLabel::UpdateView();
  if (!hot_ && fadeState_ == 0) return;
  // A change while the hot look shows rebuilds both looks and the blend.
  if (Effect().Transparent()) RenderOffscreen();
  RenderHot();
  CrossFade(blendImage_, offscreen_, shownLevel_, hotImage_);
}

void TZoAATLinkLabel::PaintContent(TCanvas& canvas) {
  if (hot_ || fadeState_ != 0)
    DrawImage(canvas, blendImage_);
  else
    TZoAATLabel::PaintContent(canvas);
}

bool TZoAATLinkLabel::PaintsOpaque() const {
  return hot_ || fadeState_ != 0 ? Covers(blendImage_) : TZoAATLabel::PaintsOpaque();
}

void TZoAATLinkLabel::SetFadeState(int v) {
  if (v == fadeState_) return;
  fadeState_ = v;
  fadeTimer_->SetEnabled(v != 0);
}

void TZoAATLinkLabel::FadeTick() {
  if (std::abs(level_ - shownLevel_) > 1) level_ = shownLevel_;
  // A delay of 0 switches at once; a delay so long that the step rounds to
  // 0 still moves, or the fade would never end.
  const unsigned delay = hotLink_.FadeDelay();
  const unsigned step =
      delay == 0 ? unsigned(kFadeLevelMax) : std::max(1u, unsigned(fadeTimer_->Interval()) * 255u / delay);
  if (fadeState_ == 1) {
    level_ += step;
    if (level_ > kFadeLevelMax) {
      level_ = kFadeLevelMax;
      SetFadeState(0);
    }
  } else if (fadeState_ == 2) {
    level_ -= step;
    if (level_ < 0) {
      level_ = 0;
      SetFadeState(0);
    }
  }
  ShowLevel(int(RoundHalfEven(level_)));
}

void TZoAATLinkLabel::ShowLevel(int level) {
  if (level == shownLevel_) return;
  shownLevel_ = level;
  CrossFade(blendImage_, offscreen_, level, hotImage_);
  if (CanApply()) Repaint();
}
