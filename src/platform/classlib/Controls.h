// Controls: windowless controls and their containers.
//
// Every control paints into the 24-bit raster of the form that hosts it; no
// control but the form has a window of its own. Painting goes back to front:
// a container paints itself, then its graphic (non-container) children in
// order, then its container children in order, as windowed children sit
// above graphic ones on the classic desktop. When a control's Paint runs, the
// raster under it already holds its parent and every sibling painted before
// it, so a transparent control draws over what is there. An opaque control
// (Opaque()) hides what lies under it: a repaint of an area that lies
// wholly inside one starts with it, and the parent and the siblings painted
// before it are left out (their pixels would all be painted over). So does
// a container whose own children hide the area.
//
// Coordinates: Left/Top are relative to the parent's client area; Paint gets
// a canvas whose origin is the control's top-left and whose clip is the
// control's part of the area being repainted.
//
// Mouse: the host routes a press to the topmost visible, enabled control
// under the pointer and keeps it captured until the release; Click follows a
// left release over the same control. Enter/Leave follow the control
// directly under the pointer. Hints show after Application->HintPause on a
// control with ShowHint and a non-empty Hint.
//
// Keyboard: a control with TabStop takes part in its form's tab order
// (Forms.h, "Keyboard focus"); a windowless one never holds the desktop's
// focus itself, its form does on its behalf.
//
// Accessibility: every control states its role, name, description, value,
// checked state and actions (Accessible.h); the defaults come from the
// class (DefaultAccessibleRole, DefaultAccessibleName, ...), a setter puts
// the program's own in their place and tells the host observers
// (HostObservers.h) when the fact changes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/classlib/Accessible.h"
#include "platform/classlib/Classes.h"
#include "platform/classlib/Graphics.h"

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = int;

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, unsigned short& key, TShiftState shift)>;

// Cursor numbers of the screen's cursor table.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crHandPoint = -21;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TWinControl;
class TForm;
enum class TControlChange;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  TForm* ParentForm() const;  // the form hosting this control, or nullptr

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  TRect ClientRect() const { return Bounds(0, 0, width_, height_); }
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every ancestor up to the form.
  bool Showing() const;
  // Showing, and enabled here and in every ancestor: a click can reach it.
  bool Usable() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor c);
  TFont& Font() { return *font_; }
  const TFont& Font() const { return *font_; }
  void SetFont(const TFont& f) { font_->Assign(f); }
  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& text);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v) { showHint_ = v; }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  TAlign Align = alNone;

  // In its form's tab order (false by default).
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  // A windowed control (a memo) holds the desktop's keyboard focus itself;
  // for a windowless one its form holds it.
  virtual bool WindowedFocus() const { return false; }
  // Gives a windowed control the desktop's keyboard focus.
  virtual void TakeWindowedFocus() {}

  // The accessible facts (Accessible.h). The getters answer what is set,
  // else the class's default; the setters tell the host observers.
  TAccessibleRole AccessibleRole() const;
  void SetAccessibleRole(TAccessibleRole role);
  std::string AccessibleName() const;
  void SetAccessibleName(const std::string& name);
  std::string AccessibleDescription() const;
  void SetAccessibleDescription(const std::string& text);
  std::string AccessibleValue() const;
  void SetAccessibleValue(const std::string& text);
  bool AccessibleChecked() const;
  void SetAccessibleChecked(bool checked);
  TAccessibleActions AccessibleActions() const;
  void SetAccessibleActions(TAccessibleActions actions);
  TAccessibleAnnounce AccessibleAnnounce() const;
  void SetAccessibleAnnounce(TAccessibleAnnounce announce);
  // Does what a click does (Click()), or for aaSetFocus activates the form
  // and moves its keyboard focus here, its mark shown as after Tab; false,
  // doing nothing, unless the control offers the action and a click could
  // reach it now (shown and enabled up to its form: Usable()).
  bool DoAccessibleAction(TAccessibleAction action);

  TNotifyEvent OnClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // Repaint this control (and what lies over it) at the next paint.
  void Invalidate();
  void InvalidateRect(const TRect& r);  // r in this control's coordinates
  // Paints now if a paint is pending (processes the form's update).
  void Update();
  void Repaint() {
    Invalidate();
    Update();
  }

  // Screen coordinates are those of the pointer (Monitors.h).
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TPoint ClientToForm(TPoint p) const;
  bool MouseInside() const;  // the pointer is over this control now

  // Implemented by the program's controls.
  virtual void Paint(TCanvas& canvas) { (void)canvas; }
  virtual bool IsContainer() const { return false; }
  // True when the next Paint sets every pixel of the control's bounds and
  // reads none of the canvas, so nothing under it shows. False by default.
  virtual bool Opaque() const { return false; }
  // Whether a point (in this control's coordinates) belongs to it for the mouse.
  virtual bool HitTest(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Input, called by the host; defaults raise the events.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void Click();
  virtual void MouseEnter();
  virtual void MouseLeave();

 protected:
  virtual void FontChanged() { Invalidate(); }
  virtual void VisibleChanging() {}
  // The class's accessible facts, where nothing is set.
  virtual TAccessibleRole DefaultAccessibleRole() const { return arNone; }
  virtual std::string DefaultAccessibleName() const;  // the caption, else the hint
  virtual std::string DefaultAccessibleValue() const { return {}; }
  // aaPress when OnClick is set, aaSetFocus for a tab stop.
  virtual TAccessibleActions DefaultAccessibleActions() const;

 private:
  friend class TWinControl;
  struct TAccessibleFacts;
  TAccessibleFacts& Facts();
  // Sets one of the texts and tells the observers when it changed.
  void SetFactText(std::optional<std::string> TAccessibleFacts::*fact, const std::string& text, TControlChange change);
  std::unique_ptr<TAccessibleFacts> facts_;  // made when a fact is first set
  bool tabStop_ = false;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  std::unique_ptr<TFont> font_;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
  TCursor cursor_ = crDefault;
};

class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return int(controls_.size()); }
  TControl* Controls(int i) const { return controls_[std::size_t(i)]; }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  void BringToFront(TControl* c);
  void SendToBack(TControl* c);
  bool IsContainer() const override { return true; }

  // The child at a point in this control's coordinates, or nullptr.
  TControl* ControlAtPos(TPoint p, bool allowDisabled = false) const;
  // Paints this control, then its visible children back to front, each at
  // its own origin, clipped to its bounds and from the canvas defaults (pen,
  // brush, its own font); a windowed child paints its own tree. `take`, when
  // given, chooses which of this control's children paint. The canvas's
  // origin and clip are as they were afterwards.
  void PaintTree(TCanvas& canvas, const std::function<bool(const TControl*)>& take = {});
  // Paint order of the children (graphic first, then containers).
  std::vector<TControl*> PaintOrder() const;

  void SetEnabled(bool v) override;

 private:
  using TTake = std::function<bool(const TControl*)>;
  // A child's place in the paint order: graphic children are pass 0,
  // containers pass 1, each in the order of the child list.
  struct TPaintPlace {
    int pass = 0;
    std::size_t index = 0;
  };
  // The child paints into the area clip (raster pixels; this control's
  // client area at origin): visible, not empty, taken, and meeting clip.
  bool PaintsInto(const TControl* c, const TRect& clip, TPoint origin, const TTake& take) const;
  // Where a repaint of clip starts: the last child in paint order that
  // paints there, is opaque and covers all of clip hides this control and
  // every child painted before it. nullopt: none does, all of them paint.
  std::optional<TPaintPlace> FirstCoveringChild(const TRect& clip, TPoint origin, const TTake& take) const;
  std::vector<TControl*> controls_;
};

class TCustomControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
};
