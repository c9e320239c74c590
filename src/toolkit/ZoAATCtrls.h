// ZoAATCtrls: the anti-aliased text controls of the toolkit.
//
// TZoAATGraphicControl is the base of every text control drawn by the
// anti-aliased engine (ZoAATFont.h): it owns a TZoAATFontEx, decides when
// the control is rebuilt (RequestUpdate), raises mouse enter and leave
// events, and offers the background operations: the parent-image capture,
// the background picture and the cross-fade of two images.
// TZoAATLabel is a single-line label; TZoAATLinkLabel fades to a "hot" look
// while the mouse is over it and opens its HotLink.URL when clicked.
// To assistive tools (Accessible.h) every text control is a label named by
// its caption, a fade text by the line it shows (a new line tells the host
// observers), a link label a link whose value is its address.
// TZoAATCustomText adds named styles and text tags (TFontLabels,
// TUserLabels, ZoAATTextTags.h); TZoAATFadeText shows its lines one at a
// time, cross-fading from each line to the next.
//
// Pixels: every image is a 24-bit TBitmap (rows of blue, green, red bytes,
// top-down, stride rounded up to 4) of the control's client size, at the
// device scale the control was last painted at (Graphics.h); coordinates
// are logical pixels of the control, (0, 0) its top-left corner. A paint at
// another scale (the window went to a screen of another ratio) rebuilds
// what the control keeps at that scale first.
//
// Rebuilding. Every change of caption, font, colour, size, border,
// auto-size, effect, appearance object or style collection calls
// RequestUpdate, which runs UpdateView once the control is initialised (by
// loading, or by its first paint when it was created at run time), not
// loading or being destroyed, and outside BeginUpdate/EndUpdate. An opaque
// label keeps its rendered Offscreen image and only copies it when
// painted; a transparent one draws over what lies under it at each paint.
// Every text drawing goes through a TZoAATTextMemo (ZoAATTextMemo.h): a
// text whose inputs and background did not change is not rasterised again,
// its pixels are copied (RenderCount() counts the rasterisations).
//
// Text placement (labels): h, w = the FontEx extent of the caption, shadow
// offsets included. AutoSize (with Align alNone, alLeft or alRight) makes
// the width w + 2 Border, (with alNone, alTop or alBottom) the height
// h + 2 Border. X: taLeftJustify Border, taRightJustify width - Border - w,
// taCenter (width - w) / 2 truncated towards zero, Border not counted.
// Y: tlTop Border, tlCenter (height - h) / 2, tlBottom height - Border - h.
//
// Link label hover, on a 55 ms timer, step = 55 * 255 / HotLink.FadeDelay
// (unsigned division):
//   state        Hot    FadeState  shown level
//   idle normal  false  0          0
//   fading in    true   1          +step a tick, to 255
//   hot          true   0          255
//   fading out   false  2          -step a tick, to 0, then idle
// Entering renders both looks afresh and fades in from the level on screen;
// without HotLink.Fade the look switches at once. A disabled link label
// keeps its look when the mouse comes and goes (the events are still
// raised); disabling it returns it to the normal look at once.
//
// Fade text, two timers:
//   LineTimer (LineDelay ms, while Active): the next line begins; after the
//     last line comes line 0 again, or, after RepeatCount passes (> 0), the
//     control switches Active off, fades to the bare background and raises
//     OnComplete.
//   FadeTimer (25 ms, from each line change until level 255): level +=
//     25 * 255 / FadeDelay (unsigned division); the shown image is the
//     cross-fade of the outgoing and the incoming line at that level.
// Switching Active on starts at the line after the one shown (at line 0
// after a completed series); switching it off stops the line changes only,
// a fade in progress runs to its end.
//
// Ownership: each control owns its FontEx, settings objects, collections,
// images and timers. Collections own their items. Borrowed: the parent.
// Exceptions: a duplicate item name raises Exception("Duplicate string!")
// and leaves the item unchanged. Errors raised while the parent and the
// earlier siblings paint into a parent-image capture are swallowed.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "raster/Alignment.h"
#include "platform/classlib/Controls.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/Picture.h"
#include "toolkit/ZoAATFont.h"
#include "toolkit/ZoAATTextMemo.h"
#include "toolkit/ZoAATTextTags.h"

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TBackGroundMode { bmTiled, bmStretched, bmCenter, bmNormal };
enum TDragKind { dkDrag, dkDock };
enum TDragMode { dmManual, dmAutomatic };
constexpr TCursor crDrag = -12;

// Fade levels: 0 shows the "from" image, 255 the "to" image.
constexpr int kFadeLevelMax = 255;
constexpr int kLinkFadeInterval = 55;  // ms, link label hover fade
constexpr int kTextFadeInterval = 25;  // ms, fade text cross-fade

// Target := From blended towards To by level256 0..255, byte by byte:
// f + floor((t - f) * level256 / 256) (the bytes of a 511-entry table), so
// level 255 stops one step short of To; the caller draws To itself at 255.
// The views must have equal sizes.
void CrossFadeRaster(const TRaster24View& target, const TRaster24View& from, const TRaster24View& to, int level256);

class TZoAATGraphicControl;

// A settings object that only forwards to its control.
class TPackParam : public TPersistent {
 public:
  explicit TPackParam(TZoAATGraphicControl* control) : control_(control) {}
  TZoAATGraphicControl* Control() const { return control_; }

 protected:
  TZoAATGraphicControl* control_;
};

// Drag settings, stored by the control (the class library has no drag and
// drop; they are kept for the form data).
class TDrag : public TPackParam {
 public:
  using TPackParam::TPackParam;
  TDragKind DragKind() const;
  void SetDragKind(TDragKind v);
  TCursor DragCursor() const;
  void SetDragCursor(TCursor v);
  TDragMode DragMode() const;
  void SetDragMode(TDragMode v);
};

class TParentEffect : public TPackParam {
 public:
  using TPackParam::TPackParam;
  bool ParentColor() const;
  void SetParentColor(bool v);
  bool ParentFont() const;
  void SetParentFont(bool v);
  bool ParentShowHint() const;
  void SetParentShowHint(bool v);
};

class TZoAATGraphicControl : public TGraphicControl {
 public:
  explicit TZoAATGraphicControl(TComponent* owner);
  ~TZoAATGraphicControl() override;

  TZoAATFontEx& FontEx() { return *fontEx_; }
  const TZoAATFontEx& FontEx() const { return *fontEx_; }
  TDrag& Drag() { return drag_; }
  TParentEffect& ParentEffect() { return parentEffect_; }

  int Border() const { return border_; }  // inner margin in pixels, default 0
  void SetBorder(int v);
  bool AutoSize() const { return autoSize_; }  // on from creation
  void SetAutoSize(bool v);

  // ParentColor (default true): the control takes its parent's colour
  // when it is placed and at every rebuild; SetColor with another colour
  // switches it off.
  // ParentFont (default true): placing the control copies the parent's
  // font; a font change notified through Font().Changed() or SetFont
  // switches it off. Set the font after SetParent, as form data does.
  // ParentShowHint (default true): placing the control copies the parent's
  // ShowHint.
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool v);
  TDragKind DragKind = dkDrag;
  TCursor DragCursor = crDrag;
  TDragMode DragMode = dmManual;

  // No rebuild while the lock is above 0; EndUpdate does not rebuild.
  void BeginUpdate() { ++updateLock_; }
  void EndUpdate() {
    if (updateLock_ > 0) --updateLock_;
  }
  void RequestUpdate();

  // Paints what lies under the control into canvas, in the control's
  // coordinates: the parent's own painting, then each earlier visible
  // graphic sibling that overlaps the control, in the parent's control
  // order. Without a parent nothing is drawn.
  void DrawParentImage(TCanvas& canvas);
  // Fills r with the canvas brush (made solid), then places the picture by
  // mode: tiled from r's top-left, stretched over r, centred, or at r's
  // top-left (bmNormal).
  static void DrawBackground(TCanvas& canvas, const TRect& r, TBackGroundMode mode, const TPicture& picture);
  // Target takes the smaller width and height of From and To, then From at
  // level 0, To at 255, CrossFadeRaster in between.
  static void CrossFade(TBitmap& target, const TBitmap& from, int level, const TBitmap& to);

  // Text rasterisations so far (drawings the memo could not copy).
  int RenderCount() const { return renderCount_; }
  bool Initialised() const { return initialised_; }

  void Paint(TCanvas& canvas) override;
  // The next paint copies an image that covers the control (PaintsOpaque),
  // so the form leaves out what lies under it.
  bool Opaque() const final;
  void SetBounds(int left, int top, int width, int height) override;
  void SetColor(TColor c) override;
  void SetCaption(const std::string& text) override;
  void SetParent(TWinControl* parent) override;
  void MouseEnter() override;
  void MouseLeave() override;

 protected:
  // Text controls are labels to assistive tools, named by what they show.
  TAccessibleRole DefaultAccessibleRole() const override { return arLabel; }
  // Draws the control; empty here.
  virtual void PaintContent(TCanvas& canvas) { (void)canvas; }
  // PaintContent would now set every pixel of the client area without
  // reading the canvas; false here.
  virtual bool PaintsOpaque() const { return false; }
  // DrawImage of image fills the whole client area.
  bool Covers(const TBitmap& image) const { return image.Width() >= Width() && image.Height() >= Height(); }
  // Runs once, after loading or at the first paint.
  virtual void InitView() { RequestUpdate(); }
  // Rebuilds what the control keeps and schedules a repaint.
  virtual void UpdateView() { Invalidate(); }
  // The control is painted at another device scale than its images were
  // made at (ViewScale() is the new one): rebuilds every image it keeps.
  virtual void ScaleChanged() { UpdateView(); }
  // The control's own mouse handling, after OnMouseEnter / OnMouseLeave.
  virtual void MouseEntered() {}
  virtual void MouseLeft() {}

  void Loaded() override;
  void FontChanged() override;

  // The colour to draw the background in: the parent's with ParentColor.
  void FollowParentColor();
  // Draws text with FontEx through memo and counts a rasterisation.
  void MemoTextOut(TZoAATTextMemo& memo, int x, int y, const std::string& text);
  TSize MemoExtent(TZoAATTextMemo& memo, const std::string& text);
  // Copies image onto canvas at (0, 0), at most Width x Height.
  void DrawImage(TCanvas& canvas, const TBitmap& image) const;
  // Sizes image to the client size at ViewScale(); its pixels are redrawn
  // by the caller.
  void SizeToClient(TBitmap& image) const;
  // The device scale the control's images are made at: that of its last paint.
  int ViewScale() const { return viewScale_; }

 private:
  std::unique_ptr<TZoAATFontEx> fontEx_;
  TDrag drag_{this};
  TParentEffect parentEffect_{this};
  int border_ = 0;
  bool autoSize_ = true;
  bool parentColor_ = true;
  bool parentFont_ = true;
  bool parentShowHint_ = true;
  bool followingParent_ = false;
  bool initialised_ = false;
  bool painting_ = false;
  int updateLock_ = 0;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  int renderCount_ = 0;
  int viewScale_ = 1;
};

// The appearance object of a text control. With a control, BackColor is
// the control's Color, Quality the quality of its FontEx mask and
// FontEffect its FontEx effect; without one (THotLink), or with an effect
// of its own (TCustomTextParam), they are the object's own.
class TCustomParam : public TNotifyClass {
 public:
  TCustomParam(TZoAATGraphicControl* control, TNotifyEvent onChange, bool ownEffect = false);
  ~TCustomParam() override;

  TZoAATGraphicControl* Control() const { return control_; }

  TAlignment Alignment() const { return alignment_; }  // default taLeftJustify
  void SetAlignment(TAlignment v);
  TTextLayout Layout() const { return layout_; }  // default tlTop
  void SetLayout(TTextLayout v);
  bool Transparent() const { return transparent_; }  // default false
  void SetTransparent(bool v);
  TPicture& BackGround() { return background_; }  // a change calls Changed
  const TPicture& BackGround() const { return background_; }
  void SetBackGround(const TPicture& v) { background_.Assign(v); }
  TBackGroundMode BackGroundMode() const { return backgroundMode_; }  // default bmCenter
  void SetBackGroundMode(TBackGroundMode v);
  TColor BackColor() const;
  void SetBackColor(TColor v);
  TZoAATQuality Quality() const;  // default aqNormal
  void SetQuality(TZoAATQuality v);
  TZoAATEffect& FontEffect();
  const TZoAATEffect& FontEffect() const;
  void SetFontEffect(const TZoAATEffect& v);  // copies, then Changed

  // From another TCustomParam: every setting above, without notifying.
  void Assign(const TPersistent& source) override;

 private:
  TZoAATGraphicControl* control_;
  std::unique_ptr<TZoAATEffect> ownEffect_;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool transparent_ = false;
  TPicture background_;
  TBackGroundMode backgroundMode_ = bmCenter;
  TColor ownBackColor_ = clBtnFace;
  TZoAATQuality ownQuality_ = aqNormal;
};

class TZoAATFontEffect : public TCustomParam {
 public:
  using TCustomParam::TCustomParam;
};

class TZoAATLabel : public TZoAATGraphicControl {
 public:
  // 46 x 12, auto-sized.
  explicit TZoAATLabel(TComponent* owner);
  ~TZoAATLabel() override;

  TZoAATFontEffect& Effect() { return *effect_; }
  void SetEffect(const TZoAATFontEffect& v);
  const TBitmap& Offscreen() const { return offscreen_; }

 protected:
  void PaintContent(TCanvas& canvas) override;
  bool PaintsOpaque() const override;
  void UpdateView() override;

  // The caption drawn opaque into Offscreen (over the parent image when
  // Effect.Transparent).
  void RenderOffscreen();
  // The caption drawn straight onto the paint canvas (transparent labels).
  void RenderDirect(TCanvas& canvas);
  // AutoSize (when allowed) and the text position for an extent.
  TPoint Place(TSize extent, bool autoSize);
  // The caption's extent as Place needs it: measured only when Place uses
  // it (auto-size, or an alignment other than left and top).
  TSize PlacementExtent(TZoAATTextMemo& memo, bool autoSize);

  TBitmap offscreen_;
  TZoAATTextMemo offscreenMemo_;
  TZoAATTextMemo directMemo_;

 private:
  std::unique_ptr<TZoAATFontEffect> effect_;
};

// The hot look of a link label. It has no control and no OnChange: its
// changes show at the next mouse entry.
class THotLink : public TCustomParam {
 public:
  THotLink();
  bool Fade() const { return fade_; }  // default true
  void SetFade(bool v) { fade_ = v; }
  unsigned FadeDelay() const { return fadeDelay_; }  // ms, default 600; 0 switches at once
  void SetFadeDelay(unsigned v) { fadeDelay_ = v; }
  TColor Color() const { return color_; }  // text colour, default blue (16711680)
  void SetColor(TColor v) { color_ = v; }
  const std::string& URL() const { return url_; }  // what a click opens
  void SetURL(const std::string& v) { url_ = v; }
  bool UnderLine() const { return underline_; }  // default false
  void SetUnderLine(bool v) { underline_ = v; }
  void Assign(const TPersistent& source) override;

 private:
  bool fade_ = true;
  unsigned fadeDelay_ = 600;
  TColor color_ = 16711680;
  std::string url_;
  bool underline_ = false;
};

class TZoAATLinkLabel : public TZoAATLabel {
 public:
  explicit TZoAATLinkLabel(TComponent* owner);
  ~TZoAATLinkLabel() override;

  THotLink& HotLink() { return hotLink_; }
  void SetHotLink(const THotLink& v) { hotLink_.Assign(v); }

  void SetEnabled(bool v) override;
  void Click() override;

  // State, for those who watch it (tests, the picker's own styling).
  bool Hot() const { return hot_; }
  int FadeState() const { return fadeState_; }  // 0 idle, 1 fading in, 2 fading out
  int ShownLevel() const { return shownLevel_; }
  const TBitmap& HotImage() const { return hotImage_; }
  const TBitmap& BlendImage() const { return blendImage_; }
  TTimer& FadeTimer() { return *fadeTimer_; }

 protected:
  void PaintContent(TCanvas& canvas) override;
  bool PaintsOpaque() const override;
  void InitView() override;
  void UpdateView() override;
  void MouseEntered() override;
  void MouseLeft() override;
  // A link, whose value is the address it opens, pressed as a click.
  TAccessibleRole DefaultAccessibleRole() const override { return arLink; }
  std::string DefaultAccessibleValue() const override { return hotLink_.URL(); }
  TAccessibleActions DefaultAccessibleActions() const override {
    return aaPress | TControl::DefaultAccessibleActions();
  }

 private:
  void RenderHot();
  void FadeTick();
  void SetFadeState(int v);
  void ShowLevel(int level);

  THotLink hotLink_;
  TBitmap hotImage_;
  TBitmap blendImage_;
  TZoAATTextMemo hotMemo_;
  std::unique_ptr<TTimer> fadeTimer_;
  int fadeState_ = 0;
  double level_ = 0;
  int shownLevel_ = 0;
  bool hot_ = false;
};

// ---------------------------------------------------------------- markup

enum TLabelStyle {
  lsLeftJustify,
  lsCenter,
  lsRightJustify,
  lsRegOwner,
  lsRegOrganization,
  lsAppTitle,
  lsDate,
  lsTime,
  lsCustom
};
enum TLabelEffect { leOnlyALine, leUntilNextLabel };

class TZoNamedItems;

// An item of a TZoNamedItems: a name unique within its collection,
// compared without regard to letter case.
class TZoNamedItem : public TPersistent {
 public:
  ~TZoNamedItem() override;
  TZoNamedItems* Collection() const { return collection_; }
  int Index() const;
  const std::string& Name() const { return name_; }
  // Exception("Duplicate string!") when another item has the name.
  void SetName(const std::string& name);
  // The Name, or the class name when it is empty.
  std::string DisplayName() const;

 protected:
  explicit TZoNamedItem(TZoNamedItems* collection) : collection_(collection) {}
  virtual const char* ClassName() const = 0;
  // Tells the collection.
  void Changed();

 private:
  TZoNamedItems* collection_;
  std::string name_;
};

// An owned collection of named items; OnUpdate hears every change.
class TZoNamedItems {
 public:
  explicit TZoNamedItems(TZoAATGraphicControl* owner) : owner_(owner) {}
  virtual ~TZoNamedItems();
  TZoNamedItems(const TZoNamedItems&) = delete;
  TZoNamedItems& operator=(const TZoNamedItems&) = delete;

  TZoAATGraphicControl* Owner() const { return owner_; }
  int Count() const { return int(items_.size()); }
  void Delete(int index);
  void Clear();
  int IndexOf(const TZoNamedItem* item) const;
  // Case-insensitive; nullptr when no item has the name.
  TZoNamedItem* FindItem(const std::string& name) const;

  // Changes inside BeginUpdate/EndUpdate are reported once, at the end.
  void BeginUpdate() { ++lock_; }
  void EndUpdate();
  // The owner's RequestUpdate.
  void Update();

 protected:
  TZoNamedItem& AddItem(std::unique_ptr<TZoNamedItem> item);
  TZoNamedItem& ItemAt(int index) const { return *items_.at(std::size_t(index)); }

 private:
  TZoAATGraphicControl* owner_;
  std::vector<std::unique_ptr<TZoNamedItem>> items_;
  int lock_ = 0;
  bool pending_ = false;
};

class TFontLabels;

// A named text style: lines that carry "<Name>" are drawn in Font with Effect.
class TFontLabel : public TZoNamedItem {
 public:
  explicit TFontLabel(TFontLabels* collection);
  ~TFontLabel() override;
  // Report changes with Font().Changed() (or SetFont).
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& v) { font_.Assign(v); }
  TZoAATEffect& Effect() { return *effect_; }
  const TZoAATEffect& Effect() const { return *effect_; }
  void SetEffect(const TZoAATEffect& v);
  void Assign(const TPersistent& source) override;

 protected:
  const char* ClassName() const override { return "TFontLabel"; }

 private:
  TFont font_;
  std::unique_ptr<TZoAATEffect> effect_;
};

class TFontLabels : public TZoNamedItems {
 public:
  using TZoNamedItems::TZoNamedItems;
  TFontLabel& Add();
  TFontLabel& Items(int index) const { return static_cast<TFontLabel&>(ItemAt(index)); }
  void Assign(const TFontLabels& source);
};

class TUserLabel;
using TGetTextEvent = std::function<void(TUserLabel* sender, std::string& text)>;

class TUserLabels;

// A named alignment or text insertion.
class TUserLabel : public TZoNamedItem {
 public:
  explicit TUserLabel(TUserLabels* collection);
  TLabelStyle Style() const { return style_; }  // default lsCustom
  void SetStyle(TLabelStyle v);
  const std::string& Text() const { return text_; }
  // Ignored unless Style is lsCustom.
  void SetText(const std::string& v);
  TGetTextEvent OnGetText;
  // What the tag inserts now (date and time read at the call), after
  // OnGetText; empty for the alignment styles.
  std::string InsertedText();
  void Assign(const TPersistent& source) override;

 protected:
  const char* ClassName() const override { return "TUserLabel"; }

 private:
  TLabelStyle style_ = lsCustom;
  std::string text_;
};

class TUserLabels : public TZoNamedItems {
 public:
  // Reads the registered owner and organization (Shell.h) once, here.
  explicit TUserLabels(TZoAATGraphicControl* owner);
  TUserLabel& Add();
  TUserLabel& Items(int index) const { return static_cast<TUserLabel&>(ItemAt(index)); }
  void Assign(const TUserLabels& source);
  const std::string& RegisteredOwner() const { return registeredOwner_; }
  const std::string& RegisteredOrganization() const { return registeredOrganization_; }

 private:
  std::string registeredOwner_;
  std::string registeredOrganization_;
};

// The clock behind the date and time tags (short date "%x" and long time
// "%X" of the C library in the user's locale); tests put a fixed one in
// place, an empty function restores the real one.
void SetZoAATClock(std::function<std::time_t()> clock);

class TCustomTextParam : public TCustomParam {
 public:
  TCustomTextParam(TZoAATGraphicControl* control, TNotifyEvent onChange);
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(const std::vector<std::string>& v);  // a change calls Changed
  void AddLine(const std::string& line);
  TLabelEffect LabelEffect() const { return labelEffect_; }  // default leUntilNextLabel
  void SetLabelEffect(TLabelEffect v);
  void Assign(const TPersistent& source) override;

 private:
  std::vector<std::string> lines_;
  TLabelEffect labelEffect_ = leUntilNextLabel;
};

class TZoAATFadeText;

class TFadeTextParam : public TCustomTextParam {
 public:
  // Alignment taCenter, Layout tlCenter, the credit lines.
  TFadeTextParam(TZoAATFadeText* control, TNotifyEvent onChange);
  unsigned FadeDelay() const { return fadeDelay_; }  // ms, default 600, 50..LineDelay - 200
  void SetFadeDelay(unsigned v);
  unsigned LineDelay() const { return lineDelay_; }  // ms, default 3000, at least FadeDelay + 200
  void SetLineDelay(unsigned v);
  void Assign(const TPersistent& source) override;

  // The engine's 17 credit lines, the default Lines.
  static const std::vector<std::string>& CreditLines();

 private:
  TZoAATFadeText* fadeText_;
  unsigned fadeDelay_ = 600;
  unsigned lineDelay_ = 3000;
};

// A text control whose lines carry tags (ZoAATTextTags.h).
class TZoAATCustomText : public TZoAATGraphicControl {
 public:
  explicit TZoAATCustomText(TComponent* owner);
  ~TZoAATCustomText() override;
  TFontLabels& Fonts() { return fonts_; }
  void SetFonts(const TFontLabels& v) { fonts_.Assign(v); }
  TUserLabels& Labels() { return labels_; }
  void SetLabels(const TUserLabels& v) { labels_.Assign(v); }

 protected:
  // Processes the tags of line: a font item gives image its Font and FontEx
  // a copy of its Effect; an alignment item sets alignment. Returns the
  // text left to draw.
  std::string ApplyTags(const std::string& line, TBitmap& image, TAlignment& alignment);
  // The tags of line processed, nothing applied.
  TTaggedLine TagLine(const std::string& line) const;

 private:
  TFontLabels fonts_;
  TUserLabels labels_;
};

class TZoAATFadeText : public TZoAATCustomText {
 public:
  // 240 x 34, white, active.
  explicit TZoAATFadeText(TComponent* owner);
  ~TZoAATFadeText() override;

  bool Active() const { return active_; }
  void SetActive(bool v);
  // Starts again from the first line (after new Lines), when active.
  void Restart();
  int RepeatCount() const { return repeatCount_; }  // passes through Lines, 0 = endless
  void SetRepeatCount(int v) { repeatCount_ = v < 0 ? 0 : v; }
  TFadeTextParam& Text() { return *text_; }
  void SetText(const TFadeTextParam& v) { text_->Assign(v); }
  TNotifyEvent OnComplete;  // the last pass has ended
  TNotifyEvent OnPainted;   // after every paint

  // State, for those who watch it.
  int LineIndex() const { return lineIndex_; }
  int ShownLevel() const { return shownLevel_; }
  int Cycles() const { return cycles_; }
  TAlignment CurrentAlignment() const { return currentAlignment_; }
  const TBitmap& Display() const {
    const_cast<TZoAATFadeText*>(this)->CurrentDisplay();
    return display_;
  }
  TTimer& FadeTimer() { return *fadeTimer_; }
  TTimer& LineTimer() { return *lineTimer_; }

 protected:
  void PaintContent(TCanvas& canvas) override;
  bool PaintsOpaque() const override;
  void InitView() override;
  void UpdateView() override;
  void ScaleChanged() override;
  // The line shown now (the one fading in), its tags taken out.
  std::string DefaultAccessibleName() const override;

 private:
  friend class TFadeTextParam;
  void RenderLine(const std::string& line, TBitmap& image, TZoAATTextMemo& memo);
  void BeginLine(const std::string& line);
  void ShowLine(int n);
  void NextLine() { ShowLine(lineIndex_ + 1); }
  void FadeTick();
  void ShowLevel(int level);
  void RenderBoth();

  std::unique_ptr<TFadeTextParam> text_;
  // The display shown: display_ blended at shownLevel_, once it is needed.
  void CurrentDisplay();
  // True (and the timers held until the window is restored) while the form
  // is minimised.
  bool HoldWhileMinimised();
  TForm* heldBy_ = nullptr;
  bool displayStale_ = false;
  TBitmap display_, newImage_, oldImage_;
  TZoAATTextMemo displayMemo_, newMemo_, oldMemo_;
  std::unique_ptr<TTimer> fadeTimer_;
  std::unique_ptr<TTimer> lineTimer_;
  bool active_ = true;
  int repeatCount_ = 0;
  int lineIndex_ = -1;
  int shownLevel_ = 0;
  double level_ = 0;
  int cycles_ = 0;
  std::string curText_, prevText_;
  TAlignment currentAlignment_ = taCenter;
};
