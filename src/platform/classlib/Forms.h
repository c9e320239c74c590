// Forms: top-level windows, the application object and the screen.
//
// A TForm is one top-level window of the desktop without system caption or
// border; its client area is the whole window, so Left/Top/Width/Height are
// the window's place on the screen in logical pixels. The form owns a
// 24-bit raster of its size into which its controls paint, at the device
// pixel ratio of the screen the window is on (DeviceRaster.h: a whole
// ratio paints at that scale, one between paints at a whole scale above
// and shows its area filter); the window shows that raster at its device
// pixels. When the window goes to a screen of another ratio it is painted
// afresh at the new one. Hit testing and layout stay logical.
//
// Creating a form: a derived constructor calls BeginLoading(), creates and
// sets up its controls, then the creator calls AfterConstruction(), which
// ends loading (Loaded() on every component) and then runs OnCreate.
// Application->CreateForm<T>() does both.
//
// Desktop windows. The main form is the program's one taskbar entry; its
// window is titled with the application's Title (the form's Caption is the
// title of every other form) and shows the application's icon. Every other
// form belongs to its PopupParent (the main form unless set): its window is
// transient for that form's window, so the window manager keeps it above
// its owner and out of the taskbar, and it asks to be left out of taskbars
// and pagers as well. WindowKind tells the window manager what the window
// is: a utility window (a palette that stays beside its owner), a dialog, or
// a normal window, which a form that belongs to another cannot be: it shows
// as a utility window.
//
// Minimising. Every form goes when the application is minimised, by its own
// Minimize or by the desktop (the window manager iconifying any of the
// program's windows), and comes back when the main window is restored;
// OnMinimize and OnRestore are raised once for each.
//
// Modal forms (ShowModal) and the standard dialogs stay above the window
// that opened them, also when that window is always on top, and give the
// focus back to it when they close.
//
// Keyboard focus inside a form. The window has the keyboard as a whole;
// inside it the focus rests on nothing (the window itself), on a windowless
// tab stop (a dialog's image button), or on a windowed control (a memo,
// whose editor holds the desktop's focus itself). A form without tab stops
// (the picker) is left exactly as it was: every key, Tab included, goes to
// OnKeyDown. In a form with tab stops:
//
//   key                 focus on                 does
//   Tab, Shift+Tab      anything                 the next, previous usable tab stop
//                                                (TabStop, shown, enabled), in the
//                                                control tree's order, wrapping
//   Return, Enter,      a windowless tab stop    Click(), as a click does; the key
//   Space                                        goes no further
//   any other key       anything                 OnKeyDown (a windowed control sees
//                                                its keys first; what it leaves
//                                                comes here)
//
// A mouse click never moves the focus (windowless controls cannot take it,
// as on the classic desktop). The focus mark, a ring in FocusMarkColor
// 2 pixels around the control, shows while the focus is on a windowless
// control and came there by keyboard; the form draws it (TFocusMark) over
// its controls, nothing else changes. Hiding the form or freeing or
// removing the focused control leaves the focus on nothing; the form keeps
// its focus while another window is active.
//
// Freeing a form: `delete` raises OnDestroy from BeforeDestruction(), while
// the derived form is still whole, then destroys it (see Classes.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Controls.h"
#include "platform/classlib/DeviceRaster.h"
#include "platform/classlib/IFormHost.h"

class IBackend;
class QEventLoop;
class TFocusMark;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // Ends loading and runs OnCreate; called once by whoever created the form.
  void AfterConstruction();

  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int w) { SetWidth(w); }
  void SetClientHeight(int h) { SetHeight(h); }
  void SetVisible(bool v) override;
  void SetCaption(const std::string& text) override;
  void SetColor(TColor c) override;

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Asks OnClose; caHide hides, caMinimize minimises. Closing the main form
  // terminates the application.
  void Close();
  // Shows the form and runs a nested event loop until a modal result is set
  // or the form is hidden (closed) or the application terminates; returns
  // the result (mrCancel for none).
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  // Setting a result other than mrNone ends ShowModal.
  void SetModalResult(int result);
  bool Modal() const { return modalLevel_ > 0; }

  bool Active() const;  // the desktop's active window is this form
  void SetFocus();      // activate the window and take the keyboard
  void BringToFront();
  // Normal or minimised: a form has no sizing frame and keeps the size it
  // was made for, so wsMaximized shows it normal, and a window manager that
  // maximises it anyway is undone.
  TWindowState WindowState() const;
  void SetWindowState(TWindowState s);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle s);
  // Keyboard focus inside the window (see the top of this file).
  // The control that has it: a tab stop or a windowed control; nullptr.
  TControl* FocusedControl() const { return focused_; }
  // Moves the focus to c (nullptr: the window itself); byKeyboard shows
  // the focus mark on a windowless control.
  void FocusControl(TControl* c, bool byKeyboard);
  // Tab: false, doing nothing, when the form has no usable tab stop.
  bool SelectNext(bool forward);
  // c has the focus, windowless, and it came by keyboard.
  bool FocusMarkShown(const TControl* c) const;
  TColor FocusMarkColor = clHighlight;
  // A windowed control reports the desktop's focus coming or going.
  void ControlFocusChanged(TControl* c, bool focused);
  // c leaves the form or is freed: the focus leaves it and its children.
  void ForgetControl(TControl* c);

  // Re-asserts the stays-on-top state without activating the window.
  void ApplyTopmost(bool topmost);
  // The stays-on-top state as the window has it now (also while a modal
  // form borrows it from its owner).
  bool Topmost() const;

  // The form whose window this one belongs to; nullptr: the main form.
  TForm* PopupParent() const;
  void SetPopupParent(TForm* parent);
  TWindowKind WindowKind() const { return windowKind_; }
  void SetWindowKind(TWindowKind kind);
  // Only the main form's window has an entry in the taskbar.
  bool HasTaskbarEntry() const;
  // The title the desktop shows for the window (taskbar, window lists).
  std::string WindowTitle() const;

  // Window shape: the union of the rectangles (client coordinates); empty
  // restores the plain rectangle. At another device scale each of their
  // pixels is a block of raster pixels.
  void SetWindowShape(const std::vector<TRect>& rects);
  // The same from a shape known at every scale: shapeAt(s) gives the
  // rectangles in raster pixels of a raster at scale s (logical x s). The
  // window takes its shape at its device pixels from it, now and whenever
  // its ratio changes; a ratio between whole scales takes the device pixels
  // that at least half lie inside the shape at the paint scale.
  using TShapeAtScale = std::function<std::vector<TRect>(int scale)>;
  void SetWindowShape(TShapeAtScale shapeAt);
  // Hands the window to the desktop's move loop (the mouse button is down).
  void StartSystemMove();

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;

  // Paints the pending region of the raster now and puts it on the screen
  // (used by Update()).
  void UpdateNow();
  void InvalidateFormRect(const TRect& r);
  // The form's raster as the screen shows it (for tests and screenshots),
  // at its device pixels: paints everything pending first.
  TBitmap& Raster();
  // Paints the whole form into out (tests), at out's scale.
  void PaintTo(TBitmap& out);
  // The device pixel ratio of the window's screen, and the scale it paints at.
  double DeviceRatio() const;
  int PaintScale() const { return raster_.PaintScale(); }

  // The window is minimised (in the taskbar or the tray): nothing of it is
  // on screen. Controls that animate hold their timers meanwhile.
  bool Minimised() const;
  // Runs fn once, when the window is no longer minimised; one entry per
  // component (a new one replaces the old). Forget before `who` is freed.
  void WhenRestored(TComponent* who, std::function<void()> fn);
  void ForgetWhenRestored(TComponent* who);

  // The form's desktop window (IFormHost.h); nullptr only while the form
  // is being destroyed.
  IFormHost* Host() const { return host_.get(); }
  // The backend's own window (desktop integration, tests).
  QWidget* HostWidget() const;

  virtual void Paint(TCanvas& canvas) override;

  // What the form's window reports (IFormHost.h).
  // Paints the pending region into the raster; returns what it painted.
  std::vector<TRect> PaintPending();
  // The raster as last painted, at the window's device pixels, and the
  // device pixels of a client rectangle in it (rounded outwards).
  const TBitmap& PaintedRaster() const { return raster_.Device(); }
  TRect DeviceArea(const TRect& client) const { return raster_.ToDevice(client); }
  // The window went to a screen of another device pixel ratio.
  void HostRatioChanged();
  // The desktop moved or resized the window.
  void HostMoved(const TRect& bounds);
  void HostActivated(bool active);
  // The window is not minimised (any more).
  void HostRestored();
  void HostMinimizedChanged(bool minimized);
  void HostKey(unsigned short key, TShiftState shift, bool down);
  // Tab or Shift+Tab: true when the form took it (it has tab stops).
  bool HostTab(bool forward);

 protected:
  virtual void DoShow();
  virtual void DoHide();
  void BeforeDestruction() override;
  // A dialog's window is a dialog to assistive tools, every other a window,
  // named by its title.
  TAccessibleRole DefaultAccessibleRole() const override { return windowKind_ == wkDialog ? arDialog : arWindow; }
  std::string DefaultAccessibleName() const override { return WindowTitle(); }

 private:
  friend class TApplication;
  // Where the window can take them, the painted rectangles go straight into
  // it through its presenter (IPresenter.h) when the event loop is about to
  // wait; elsewhere through the window system's paint (IFormHost::Repaint).
  bool DirectPresentable() const;
  bool PresentLater() const;
  void RequestPresent(const TRect& area);
  void Present(const std::vector<TRect>& areas);
  std::vector<std::pair<TComponent*, std::function<void()>>> whenRestored_;
  // Sets the window's owner, kind and hints before it is mapped.
  void PrepareWindow();
  // Shows the window, with the hints a window manager forgets meanwhile.
  void MapWindow();
  std::unique_ptr<IFormHost> host_;
  TForm* popupParent_ = nullptr;
  TWindowKind windowKind_ = wkNormal;
  std::unique_ptr<IPresenter> presenter_;
  bool presentPending_ = false;
  TDeviceRaster raster_;
  TShapeAtScale shapeAt_;
  // Makes the raster for the window's ratio and size; true when made afresh.
  bool PrepareRaster();
  // Gives the window its shape at its device pixels (SetWindowShape).
  void ApplyWindowShape();
  std::vector<TRect> dirty_;  // pending repaint, in client coordinates
  TFormStyle formStyle_ = fsNormal;
  int modalLevel_ = 0;
  int modalResult_ = mrNone;
  QEventLoop* modalLoop_ = nullptr;  // ShowModal's loop while it runs
  bool ModalDone() const;
  // Ends ShowModal's loop once the event that set a result or hid the form
  // is done, if that still holds then.
  void EndModalWhenDone();
  bool destroyEventRaised_ = false;
  TControl* focused_ = nullptr;
  bool focusByKeyboard_ = false;
  TFocusMark* focusMark_ = nullptr;  // made at the first keyboard focus; owned as a child
  void PlaceFocusMark();
  std::vector<TControl*> TabStops() const;
  // Return or Space on a windowless control with the focus: its Click.
  bool PressFocused(unsigned short key);
};

class TScreen {
 public:
  // Screen coordinates (Monitors.h): physical pixels from the primary
  // monitor's top-left corner; the primary monitor comes first.
  int Width() const;  // primary monitor
  int Height() const;
  TRect WorkAreaRect() const;               // primary monitor's work area
  std::vector<TRect> MonitorRects() const;  // every monitor
  std::vector<TRect> MonitorWorkAreas() const;
  TForm* ActiveForm() const;
  // The active form, else the form that was active last while it is still
  // shown, else the main form while it is shown: the owner for a dialog.
  TForm* DialogOwner() const;
  int FormCount() const { return int(forms_.size()); }
  TForm* Forms(int i) const { return forms_[std::size_t(i)]; }
  // The cursor table: number -> cursor. Custom cursors are PNG images with a
  // hot spot; false if the picture cannot be loaded (the number is unset).
  bool SetCustomCursor(TCursor number, const std::string& pngPath, int hotX, int hotY);
  bool HasCursor(TCursor number) const;
  // Raised after a form of this program became active or stopped being
  // active (sender: that form), after its OnActivate or OnDeactivate.
  TNotifyEvent OnActiveFormChange;
  // Raised after a change of the desktop's monitors moved forms of this
  // program onto the monitors that remain (FormWindow.h), with those forms.
  std::function<void(const std::vector<TForm*>& moved)> OnFormsBroughtOntoMonitors;

 private:
  friend class TForm;
  friend class TApplication;
  std::vector<TForm*> forms_;
  TForm* lastActive_ = nullptr;
};
extern TScreen* Screen;

class TApplication : public TComponent {
 public:
  // Creates the GUI application (only one per process) on backend, which
  // it installs (Backend.h) and which must outlive it. argc must outlive it.
  TApplication(int& argc, char** argv, IBackend& backend);
  ~TApplication() override;

  std::string Title;
  TForm* MainForm() const { return mainForm_; }
  // The program's icon, one picture per size (PNG paths or resources): the
  // icon of every window and of the tray. False when none could be read.
  bool LoadIcon(const std::vector<std::string>& pictures);
  // How the desktop recognises the program: the class name of its windows
  // (X11 WM_CLASS class; the instance is the executable's file name) and
  // the name of its desktop entry without ".desktop". Call before the first
  // window shows.
  void SetDesktopIdentity(const std::string& className, const std::string& desktopFileName);
  int HintPause = 500;       // ms before a hint shows
  int HintHidePause = 2500;  // ms a hint stays
  TColor HintColor = clInfoBk;
  void SetHintColor(TColor c);

  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    T* form = new T(this, std::forward<Args>(args)...);
    if (!mainForm_) mainForm_ = form;
    form->AfterConstruction();
    return form;
  }
  void SetMainForm(TForm* f) { mainForm_ = f; }

  // Runs the event loop until Terminate or the main form closes.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();
  // offScreen: the main window is taken off the screen (for a tray to hold
  // the application) instead of iconified; no window manager is asked to
  // iconify a window that goes at once: one that answers late iconifies it
  // after it has come back.
  void Minimize(bool offScreen = false);
  void Restore();
  bool Minimized() const { return minimized_; }
  void BringToFront();

  // The standard exception message box: the message in a box titled with
  // Title; the program runs on.
  void ShowException(const std::exception& e);
  void ShowException(const std::string& message);

  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;

  // Full path and file name of the running program.
  static std::string ExeName();
  // The desktop's session is ending (log off, shut down).
  std::function<void()> OnEndSession;

  // At exit, what the program last put on the clipboard stays pasteable
  // (ClipboardKeeper.h). Only for a program whose entry runs the clipboard
  // keeper when started with kClipboardKeeperArgument.
  bool KeepClipboardAfterExit = false;

  // Called by the main form's window when the user restores it from the
  // taskbar, so hidden companions come back.
  void MainWindowRestored();
  // Called by a form's window when the desktop iconified it: the whole
  // application minimises.
  void WindowMinimized(TForm* form);

 private:
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool minimized_ = false;
  friend class TForm;
  std::vector<TForm*> hiddenByMinimize_;
  TForm* activeBeforeMinimize_ = nullptr;
  IBackend* backend_;
};
extern TApplication* Application;
