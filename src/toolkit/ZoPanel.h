// ZoPanel: the gradient panel.
//
// TZoCustomPanel is a container control that draws its own frame from a
// family of border styles, fills its client area flat or with a colour
// gradient, can draw a grid and a caption, and forwards mouse enter and
// leave as events. TZoPanel adds nothing but publishing its properties by
// name (TypInfo.h), so frame controllers and containers can reach them.
//
// Paint, in this order, on the canvas the form hands the control (origin =
// the panel's top-left; 24-bit raster of blue, green, red bytes):
//   1. borders from the outside in (DrawPanelBorders), each only on
//      BorderSides: outer style, BorderWidth bands of BorderColor, inner
//      style; the flat styles use ShiftLightness(FlatColor,
//      FlatColorAdjustment), or the scheme's frame colour for a gradient
//      panel with a scheme colour style;
//   2. unless Transparent or not PaintClientArea: the client fill, Color for
//      vsClassic / vsWinXP, the gradient for vsGradient (built in an
//      off-screen bitmap and drawn at the client's top-left);
//   3. the grid (ShowGrid), 4. the caption (brush clear), 5. OnPaint (the
//      canvas is reachable through Canvas() while it runs).
// A transparent panel shows what is under it: the form paints the parent
// and earlier siblings before the panel.
//
// Setters compare, store and apply at once unless the panel is being loaded
// or destroyed: BorderOuter, BorderInner, BorderSides, BorderWidth and
// BevelWidth re-align the children and repaint; GradientColorStart,
// GradientColorStop and GradientDirection repaint the panel and every child
// whose published Transparent is true; Transparent repaints the panel and
// every child; FrameController moves the panel from the old controller to
// the new one; every other setter repaints.
//
// Mouse: entering or leaving passes to the ancestor panels first (the
// topmost first, each raising its own OnMouseEnter / OnMouseLeave with
// itself as sender), then the panel raises its own event; nothing is raised
// at design time.
//
// Enabling: disabling the panel remembers each child's Enabled and disables
// every child; enabling enables every child except those remembered as
// disabled.
//
// Errors: painting raises ERangeError when FlatColorAdjustment is outside
// -255..255. Everything else is total: empty rectangles draw nothing, zero
// grid sizes draw no grid.
//
// Not here: the dock manager (this class library has no docking); DockSite
// only changes how the client rectangle is adjusted.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "raster/Alignment.h"
#include "platform/classlib/Controls.h"
#include "platform/classlib/Filer.h"
#include "platform/classlib/Graphics.h"
#include "platform/classlib/TypInfo.h"
#include "toolkit/ZoCommon.h"

enum TZoGridStyle { gsDots, gsDottedLines, gsSolidLines };

// The border settings DrawPanelBorders works from.
struct TZoPanelBorders {
  TFrameStyleEx Outer = fsRaised;
  TFrameStyleEx Inner = fsNone;
  int BorderWidth = 0;
  TSides Sides = kAllSides;
  int BevelWidth = 1;
  TColor BorderColor = clBtnFace;
  TColor Highlight = clBtnHighlight;
  TColor Shadow = clBtnShadow;
  TColor Flat = clBtnShadow;
  int Adjustment = 30;  // -255..255, else ERangeError
  TColor Color = clBtnFace;
  TColor ParentColor = clBtnFace;
  bool Transparent = false;
};

// Draws the outer border, the BorderWidth bands and the inner border inside
// bounds; returns the rectangle inside all of them.
TRect DrawPanelBorders(TCanvas& canvas, TRect bounds, const TZoPanelBorders& borders);

// The gradient of a direction between two colours (system colours allowed)
// in a |width| x |height| off-screen bitmap drawn at (rect.Left, rect.Top);
// nothing when either extent is 0. Coarseness as in ZoGradient.h.
void DrawGradientRect(TCanvas& canvas, const TRect& rect, TGradientDirection direction, TColor start, TColor stop,
                      int coarseness);

class TZoCustomPanel : public TCustomControl, public IZoFrameControllerUpdate {
 public:
  explicit TZoCustomPanel(TComponent* owner);
  ~TZoCustomPanel() override;

  TFrameStyleEx BorderOuter() const { return borderOuter_; }                        // fsRaised
  TFrameStyleEx BorderInner() const { return borderInner_; }                        // fsNone
  TSides BorderSides() const { return borderSides_; }                               // all four
  int BorderWidth() const { return borderWidth_; }                                  // 0
  int BevelWidth() const { return bevelWidth_; }                                    // 1
  TColor BorderColor() const { return borderColor_; }                               // clBtnFace
  TColor BorderHighlight() const { return borderHighlight_; }                       // clBtnHighlight
  TColor BorderShadow() const { return borderShadow_; }                             // clBtnShadow
  TColor FlatColor() const { return flatColor_; }                                   // clBtnShadow
  int FlatColorAdjustment() const { return flatColorAdjustment_; }                  // 30
  TZoVisualStyle VisualStyle() const { return visualStyle_; }                       // vsWinXP
  TZoGradientColorStyle GradientColorStyle() const { return gradientColorStyle_; }  // gcsSystem
  TColor GradientColorStart() const { return gradientColorStart_; }                 // clWhite
  TColor GradientColorStop() const { return gradientColorStop_; }                   // clBtnFace
  TGradientDirection GradientDirection() const { return gradientDirection_; }       // gdHorizontalEnd
  bool PaintClientArea() const { return paintClientArea_; }                         // true
  bool Transparent() const { return transparent_; }                                 // false
  bool ShowGrid() const { return showGrid_; }                                       // false
  TColor GridColor() const { return gridColor_; }                                   // clBtnShadow
  TZoGridStyle GridStyle() const { return gridStyle_; }                             // gsDots
  std::uint16_t GridXSize() const { return gridXSize_; }                            // 8
  std::uint16_t GridYSize() const { return gridYSize_; }                            // 8
  TAlignment Alignment() const { return alignment_; }                               // taCenter
  TAlignmentVertical AlignmentVertical() const { return alignmentVertical_; }       // avCenter
  int TextMargin() const { return textMargin_; }                                    // 0
  int TextMarginVertical() const { return textMarginVertical_; }                    // 0
  bool WordWrap() const { return wordWrap_; }                                       // true
  bool FullRepaint() const { return fullRepaint_; }                                 // true
  bool ShowDockClientCaptions() const { return showDockClientCaptions_; }           // true
  bool DockSite() const { return dockSite_; }                                       // false
  bool ParentColor() const { return parentColor_; }                                 // false
  bool Ctl3D() const { return ctl3D_; }                                             // true
  TZoFrameController* FrameController() const { return frameController_; }
  TZoFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }  // all
  TZoAboutInfo About() const { return aiZoProComponents; }

  // Raised after the panel has painted, with the panel as sender.
  TNotifyEvent OnPaint;
  // The canvas the panel is painting on, while Paint runs; else nullptr.
  TCanvas* Canvas() const { return paintCanvas_; }

  // ---- operations a derived panel may change
  // The mouse pointer in client coordinates.
  virtual TPoint PointerClientPosition() const;
  // rect reduced by the borders: BorderWidth on all four sides first when
  // asked, then per side in BorderSides 1 for fsFlat, BevelWidth for
  // fsStatus / fsPopup, 0 for fsNone and 2 for any other style, for the
  // outer and again for the inner style.
  virtual TRect ShrinkByBorders(TRect rect, bool includeBorderWidth) const;
  virtual TRect FullControlRect() const;
  // The edge strip repainted on a resize without FullRepaint: (1, 1).
  virtual TPoint EdgeInvalidationSize() const;
  // GradientColorStart / Stop for gcsCustom, else the scheme's colours.
  virtual TGradientColors GradientColorPair() const;
  // The base colour and lightness shift of the flat styles.
  virtual std::pair<TColor, int> FlatFrameColors() const;
  virtual void PaintCaption(TCanvas& canvas, TRect rect);
  virtual void PaintGrid(TCanvas& canvas, TRect rect);
  // Takes the controller's settings selected by FrameControllerNotifications
  // when it has FrameVisible set; then repaints.
  virtual void ApplyFrameController();

  virtual void SetAlignmentVertical(TAlignmentVertical v);
  virtual void SetBorderColor(TColor v);
  virtual void SetBorderInner(TFrameStyleEx v);
  virtual void SetBorderOuter(TFrameStyleEx v);
  virtual void SetBorderSides(TSides v);
  virtual void SetBorderHighlight(TColor v);
  virtual void SetBorderShadow(TColor v);
  virtual void SetFlatColor(TColor v);
  // Any value is stored; painting refuses one outside -255..255.
  virtual void SetFlatColorAdjustment(int v);
  virtual void SetFrameController(TZoFrameController* v);
  virtual void SetGradientColorStyle(TZoGradientColorStyle v);
  virtual void SetGradientColorStart(TColor v);
  virtual void SetGradientColorStop(TColor v);
  virtual void SetGradientDirection(TGradientDirection v);
  virtual void SetGridColor(TColor v);
  virtual void SetGridStyle(TZoGridStyle v);
  virtual void SetGridXSize(std::uint16_t v);
  virtual void SetGridYSize(std::uint16_t v);
  virtual void SetPaintClientArea(bool v);
  virtual void SetShowGrid(bool v);
  virtual void SetTransparent(bool v);
  virtual void SetTextMargin(int v);
  virtual void SetTextMarginVertical(int v);
  virtual void SetWordWrap(bool v);
  virtual void SetVisualStyle(TZoVisualStyle v);

  void SetBorderWidth(int v);
  void SetBevelWidth(int v);
  void SetAlignment(TAlignment v);
  void SetFullRepaint(bool v) { fullRepaint_ = v; }
  void SetShowDockClientCaptions(bool v);
  void SetDockSite(bool v);
  // True takes the parent's colour now (the class library sends no notice
  // when a parent's colour changes later).
  void SetParentColor(bool v);
  void SetCtl3D(bool v) { ctl3D_ = v; }
  void SetFrameControllerNotifications(TZoFrameControllerNotifications v) { notifications_ = v; }
  void SetAbout(TZoAboutInfo) {}

  // ---- class library overrides
  void Paint(TCanvas& canvas) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetEnabled(bool v) override;
  void SetColor(TColor c) override;  // also clears ParentColor
  void SetParent(TWinControl* parent) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void FrameControllerUpdate(TZoFrameControllerProperty property) override;

  // Lays out the aligned children inside the borders.
  void Realign();
  virtual void AlignControls(TControl* control, TRect& rect);
  // The inherited adjustment removes BorderWidth; a dock site also the borders.
  virtual void AdjustClientRect(TRect& rect) const;
  // The desktop theme changed: the theme colour scheme is read again.
  void ThemeChanged();
  // "FrameSides" and "ThemeAware" of older stored forms are skipped; a true
  // "UseGradients" sets VisualStyle to vsGradient.
  virtual void DefineProperties(TFiler& filer);

  // The children's Enabled as remembered when the panel was last disabled:
  // "1" or "0" per child.
  const std::vector<std::pair<std::string, TControl*>>& RememberedEnabled() const { return remembered_; }

 protected:
  void Loaded() override;
  void Notification(TComponent* component, bool removing) override;
  // Applies a change unless loading or destroying: repaint / re-align.
  void Changed();
  void ChangedLayout();
  // An ancestor's share of a child's mouse enter or leave.
  void ChildMouseCrossed(bool entered);

 private:
  void InvalidateForNewBounds(int width, int height);

  TFrameStyleEx borderOuter_ = fsRaised;
  TFrameStyleEx borderInner_ = fsNone;
  TSides borderSides_ = kAllSides;
  int borderWidth_ = 0;
  int bevelWidth_ = 1;
  TColor borderColor_ = clBtnFace;
  TColor borderHighlight_ = clBtnHighlight;
  TColor borderShadow_ = clBtnShadow;
  TColor flatColor_ = clBtnShadow;
  int flatColorAdjustment_ = 30;
  TZoVisualStyle visualStyle_ = vsWinXP;
  TZoGradientColorStyle gradientColorStyle_ = gcsSystem;
  TColor gradientColorStart_ = clWhite;
  TColor gradientColorStop_ = clBtnFace;
  TGradientDirection gradientDirection_ = gdHorizontalEnd;
  bool paintClientArea_ = true;
  bool transparent_ = false;
  bool showGrid_ = false;
  TColor gridColor_ = clBtnShadow;
  TZoGridStyle gridStyle_ = gsDots;
  std::uint16_t gridXSize_ = 8;
  std::uint16_t gridYSize_ = 8;
  TAlignment alignment_ = taCenter;
  TAlignmentVertical alignmentVertical_ = avCenter;
  int textMargin_ = 0;
  int textMarginVertical_ = 0;
  bool wordWrap_ = true;
  bool fullRepaint_ = true;
  bool showDockClientCaptions_ = true;
  bool dockSite_ = false;
  bool parentColor_ = false;
  bool ctl3D_ = true;
  TZoFrameController* frameController_ = nullptr;
  TZoFrameControllerNotifications notifications_ = kAllFrameControllerNotifications;
  std::vector<std::pair<std::string, TControl*>> remembered_;
  TCanvas* paintCanvas_ = nullptr;
};

// The panel with its properties published by name: every property above by
// its name ("Transparent", "BorderOuter", "Color", ...), plus "Enabled" and
// "Visible".
class TZoPanel : public TZoCustomPanel, public IPublishedProperties {
 public:
  using TZoCustomPanel::TZoCustomPanel;
  bool GetPublishedOrd(std::string_view name, std::int64_t& value) const override;
  bool SetPublishedOrd(std::string_view name, std::int64_t value) override;
};
