// NativeChild: a control that carries a real child widget of its form's
// window.
//
// Every other control is windowless (Controls.h); a few things, such as a
// text editor, are better left to the desktop's own widgets. Such a control
// owns one real child window (INativeChild.h, made by the backend) and
// keeps it a child of the hosting form's window,
// placed at ChildRect() (control coordinates; by default the whole control)
// translated into the form, shown while the control and all its parents up
// to the form are visible, and enabled while they all are. The control
// paints whatever part of its bounds the widget leaves uncovered, like any
// container, before the widget shows on top.
//
// The widget follows at once when this control's bounds, parent, visibility
// or enabled state change, and before every repaint of the form's window
// (which is how moves and hides of parents reach it). A widget placed here
// is clipped by the form's window only, not by the control's parents.
// Windowed children sit above everything painted into the raster.
//
// The widget is the backend's (INativeChild.h). Ownership: the control owns
// it and deletes it; if the window goes first (the form is being
// destroyed) the widget goes with it and the control forgets it.
#pragma once

#include <memory>

#include "platform/classlib/Controls.h"
#include "platform/classlib/INativeChild.h"

class TNativeChildControl : public TWinControl {
 public:
  explicit TNativeChildControl(TComponent* owner);
  ~TNativeChildControl() override;

  void SetParent(TWinControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool v) override;
  void SetEnabled(bool v) override;

  // Places, shows or hides the widget now.
  void SyncChild();
  // The backend's own widget (tests), or nullptr.
  QWidget* ChildWidget() const;

 protected:
  // Takes ownership; call once, from the derived constructor.
  void SetChild(std::unique_ptr<INativeChild> child);
  virtual TRect ChildRect() const { return ClientRect(); }
  // The widget has just been put into a form's window for the first time
  // (once the control's form data are loaded).
  virtual void CreateWnd() {}
  void Loaded() override;

 private:
  std::unique_ptr<INativeChild> child_;
  bool created_ = false;
  bool syncing_ = false;
};
