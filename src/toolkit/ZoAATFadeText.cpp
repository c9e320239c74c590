// TZoAATFadeText: one tagged line at a time, cross-fading from each line to
// the next (the timed table is in ZoAATCtrls.h).
#include <algorithm>
#include <cstdlib>

#include "platform/classlib/Forms.h"
#include "raster/Rounding.h"
#include "platform/classlib/HostObservers.h"
#include "toolkit/ZoAATCtrls.h"

namespace {

constexpr unsigned kMinFadeDelay = 50;  // ms
constexpr unsigned kFadeGap = 200;      // ms a line stays fully shown at least

}  // namespace

// ---------------------------------------------------------------- TFadeTextParam

TFadeTextParam::TFadeTextParam(TZoAATFadeText* control, TNotifyEvent onChange)
    : TCustomTextParam(control, std::move(onChange)), fadeText_(control) {
  SetAlignment(taCenter);
  SetLayout(tlCenter);
  SetLines(CreditLines());
}

const std::vector<std::string>& TFadeTextParam::CreditLines() {
  static const std::vector<std::string> lines = {
      "<Title1><Center>Zo Anti Alias Text V7.20",
      "<Text1><Center>smooth, shadowed text for every control",
      "<Title2><Center>Written by",
      "<Title3><Center>the author of the Zo toolkit",
      "<Text1><Center>supersampled masks at four qualities",
      "<Text1><Center>shadows, blur, gradients and textures",
      "<Text1><Center>outlines, spray, noise and mirrors",
      "<Text1><Center>text turned to any angle",
      "<Text1><Center>fading lines with style tags",
      "<Title2><Center>This copy is registered to",
      "<Title3><Center><Owner>",
      "<Title3><Center><Organization>",
      "<Text1><Center>Thank you for using it!",
      "<Title2><Center>Freeware",
      "<Text1><Center>free for private and commercial use",
      "<Title1><Center>Zo Anti Alias Text V7.20",
      "<Text1><Center>Copyright (C) 2005",
  };
  return lines;
}

void TFadeTextParam::SetFadeDelay(unsigned v) {
  if (v != fadeDelay_) fadeDelay_ = v;
  if (std::int64_t(fadeDelay_) > std::int64_t(lineDelay_) - kFadeGap) fadeDelay_ = lineDelay_ - kFadeGap;
  if (fadeDelay_ < kMinFadeDelay) fadeDelay_ = kMinFadeDelay;
}

void TFadeTextParam::SetLineDelay(unsigned v) {
  lineDelay_ = unsigned(std::max<std::int64_t>(v, std::int64_t(fadeDelay_) + kFadeGap));
  if (fadeText_ && fadeText_->lineTimer_) fadeText_->lineTimer_->SetInterval(int(lineDelay_));
}

void TFadeTextParam::Assign(const TPersistent& source) {
  TCustomTextParam::Assign(source);
  if (auto* o = dynamic_cast<const TFadeTextParam*>(&source)) {
    // The source's pair already obeys the limits.
    fadeDelay_ = o->fadeDelay_;
    lineDelay_ = o->lineDelay_;
    if (fadeText_ && fadeText_->lineTimer_) fadeText_->lineTimer_->SetInterval(int(lineDelay_));
  }
}

// ---------------------------------------------------------------- TZoAATFadeText

TZoAATFadeText::TZoAATFadeText(TComponent* owner)
    : TZoAATCustomText(owner),
      text_(std::make_unique<TFadeTextParam>(this, [this](TObject*) { RequestUpdate(); })),
      fadeTimer_(std::make_unique<TTimer>(nullptr)),
      lineTimer_(std::make_unique<TTimer>(nullptr)) {
  fadeTimer_->SetEnabled(false);
  fadeTimer_->SetInterval(kTextFadeInterval);
  fadeTimer_->SetOnTimer([this](TObject*) {
    if (!HoldWhileMinimised()) FadeTick();
  });
  lineTimer_->SetEnabled(false);
  lineTimer_->SetInterval(int(text_->LineDelay()));
  lineTimer_->SetOnTimer([this](TObject*) {
    if (!HoldWhileMinimised()) NextLine();
  });
  SetColor(clWhite);
  SetBounds(Left(), Top(), 240, 34);
  currentAlignment_ = text_->Alignment();
}

TZoAATFadeText::~TZoAATFadeText() {
  SetDestroying();
  fadeTimer_->SetEnabled(false);
  lineTimer_->SetEnabled(false);
  if (heldBy_ && !heldBy_->Destroying()) heldBy_->ForgetWhenRestored(this);
}

bool TZoAATFadeText::HoldWhileMinimised() {
  TForm* form = ParentForm();
  if (!form || !form->Minimised()) return false;
  // Nothing of it is on screen: the timers stop where they are and go on
  // when the window comes back, so a minimised program is not woken.
  const bool fading = fadeTimer_->Enabled();
  fadeTimer_->SetEnabled(false);
  lineTimer_->SetEnabled(false);
  heldBy_ = form;
  form->WhenRestored(this, [this, fading] {
    heldBy_ = nullptr;
    if (fading) fadeTimer_->SetEnabled(true);
    if (active_) lineTimer_->SetEnabled(true);
  });
  return true;
}

void TZoAATFadeText::SetActive(bool v) {
  if (v == active_) return;
  active_ = v;
  // Before the first view the control starts (or not) from InitView.
  if (!Initialised() || !CanApply()) return;
  lineTimer_->SetEnabled(v);
  if (v) {
    cycles_ = 0;
    NextLine();
  }
}

void TZoAATFadeText::Restart() {
  lineIndex_ = -1;
  cycles_ = 0;
  if (!active_ || !Initialised() || !CanApply()) return;  // InitView starts at the first line
  lineTimer_->SetEnabled(false);
  lineTimer_->SetEnabled(true);
  NextLine();
}

void TZoAATFadeText::RenderLine(const std::string& line, TBitmap& image, TZoAATTextMemo& memo) {
  FollowParentColor();
  TCanvas& c = image.Canvas();
  FontEx().Canvas = &c;
  if (text_->LabelEffect() == leOnlyALine) {
    c.Font.Assign(Font());
    FontEx().Effect().Assign(text_->FontEffect());
    currentAlignment_ = text_->Alignment();
  }
  const std::string text = ApplyTags(line, image, currentAlignment_);
  const TSize extent = MemoExtent(memo, text);
  int x = 0, y = 0;
  switch (currentAlignment_) {
    case taLeftJustify: x = 0; break;
    case taRightJustify: x = Width() - extent.cx; break;
    case taCenter: x = (Width() - extent.cx) / 2; break;
  }
  switch (text_->Layout()) {
    case tlTop: y = 0; break;
    case tlCenter: y = (Height() - extent.cy) / 2; break;
    case tlBottom: y = Height() - extent.cy; break;
  }
  SizeToClient(image);
  c.Brush.Color = Color();
  c.Brush.Style = bsSolid;
  if (text_->Transparent())
    DrawParentImage(c);
  else if (text_->BackGround().Empty())
    c.FillRect(ClientRect());
  else
    DrawBackground(c, ClientRect(), text_->BackGroundMode(), text_->BackGround());
  c.Brush.Style = bsClear;
  MemoTextOut(memo, x, y, text);
}

void TZoAATFadeText::BeginLine(const std::string& line) {
  CurrentDisplay();
  oldImage_.Assign(display_);
  RenderLine(line, newImage_, newMemo_);
  prevText_ = curText_;
  const bool newText = line != curText_;
  curText_ = line;
  shownLevel_ = 0;
  if (newText) NotifyControlChanged(this, TControlChange::Name);
  fadeTimer_->SetEnabled(false);
  fadeTimer_->SetEnabled(true);
  if (lineTimer_->Enabled()) {
    // The next change comes a full LineDelay after this one.
    lineTimer_->SetEnabled(false);
    lineTimer_->SetEnabled(true);
  }
}

std::string TZoAATFadeText::DefaultAccessibleName() const { return TagLine(curText_).text; }

void TZoAATFadeText::ShowLine(int n) {
  const std::vector<std::string>& lines = text_->Lines();
  if (lines.empty()) return;
  if (n < 0) n = 0;
  if (n >= int(lines.size())) {
    n = 0;
    ++cycles_;
    if (repeatCount_ > 0 && cycles_ >= repeatCount_) {
      SetActive(false);
      cycles_ = 0;
      lineIndex_ = -1;
      BeginLine(std::string());  // the last line fades out to the bare background
      if (OnComplete) OnComplete(this);
      return;
    }
  }
  BeginLine(lines[std::size_t(n)]);
  lineIndex_ = n;
}

void TZoAATFadeText::FadeTick() {
  if (std::abs(level_ - shownLevel_) > 1) level_ = shownLevel_;  // a new line began at 0
  // FadeDelay is at least 50; a delay so long that the step rounds to 0
  // still moves, or the fade would never end.
  level_ += std::max(1u, unsigned(fadeTimer_->Interval()) * 255u / text_->FadeDelay());
  if (level_ > kFadeLevelMax) {
    level_ = kFadeLevelMax;
    fadeTimer_->SetEnabled(false);
  }
  ShowLevel(int(RoundHalfEven(level_)));
}

void TZoAATFadeText::ShowLevel(int level) {
  if (level == shownLevel_) return;
  shownLevel_ = level;
  // Blended when it is painted, or when the next line starts from what the
  // level shows (a window that is not on screen blends nothing).
  displayStale_ = true;
  if (CanApply()) Repaint();
}

void TZoAATFadeText::CurrentDisplay() {
  if (!displayStale_) return;
  displayStale_ = false;
  CrossFade(display_, oldImage_, shownLevel_, newImage_);
}

void TZoAATFadeText::RenderBoth() {
  RenderLine(prevText_, oldImage_, oldMemo_);
  RenderLine(curText_, newImage_, newMemo_);
}

void TZoAATFadeText::UpdateView() {
  displayStale_ = false;
  if (shownLevel_ != 0) {
    RenderBoth();
    CrossFade(display_, oldImage_, shownLevel_, newImage_);
  } else {
    // Level 0 while a fade is pending still shows the outgoing line.
    RenderLine(fadeTimer_->Enabled() ? prevText_ : curText_, display_, displayMemo_);
  }
  Invalidate();
}

void TZoAATFadeText::ScaleChanged() {
  // The outgoing and the incoming line are drawn again at the new scale.
  RenderBoth();
  UpdateView();
}

void TZoAATFadeText::PaintContent(TCanvas& canvas) {
  if (text_->Transparent()) {
    // Rendered again so the captured parent image is current; the memos
    // copy instead of rasterising while text and background stay the same.
    if (shownLevel_ != 0)
      RenderBoth();
    else
      RenderLine(fadeTimer_->Enabled() ? prevText_ : curText_, display_, displayMemo_);
    if (shownLevel_ != 0) CrossFade(display_, oldImage_, shownLevel_, newImage_);
    displayStale_ = false;
  }
  CurrentDisplay();
  DrawImage(canvas, display_);
  if (OnPainted) OnPainted(this);
}

bool TZoAATFadeText::PaintsOpaque() const {
  // A transparent text draws its lines over the parent image again at each paint.
  return !text_->Transparent() && Covers(Display());
}

void TZoAATFadeText::InitView() {
  currentAlignment_ = text_->Alignment();
  UpdateView();  // the empty current text: the background only
  cycles_ = 0;
  lineTimer_->SetEnabled(active_);
  if (active_) NextLine();
}
