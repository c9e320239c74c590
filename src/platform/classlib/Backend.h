// Backend: the seam between the class library and the window system it runs
// on. The class library declares here what it asks of its backend; a
// backend implements it (platform/qt/ does, on Qt Widgets), and the program
// installs one by handing it to its application object (TApplication in
// Forms.h), which holds it for its whole life. No class-library file
// includes a header of the backend.
//
//   interface      carries                                          made by
//   IBackend       the toolkit's application object; new form       the program, one per process
//                  windows and memo editors; popup menus, the
//                  standard dialogs, cursors, the hint colour; the
//                  pointer; the windows that are no form's
//   IFormHost      one form's desktop window: creation, kind and     IBackend::CreateFormHost
//                  owner, show/hide/activate/move, stays-on-top,
//                  shape, modality, repaint, its life (IFormHost.h)
//   IPresenter     painted rectangles of a form's raster put        IFormHost::CreatePresenter
//                  straight on screen (IPresenter.h)
//   IHostObserver  a control freed or changed, told to whoever      the backend's hosts register
//                  keeps pointers to controls (HostObservers.h)     themselves
//   INativeChild   a real child window of a form's window, and      IBackend::CreateMemoEditor
//   IMemoEditor    the memo's text editor (INativeChild.h,
//                  IMemoEditor.h)
//
// What a backend reports back goes through the class library's public
// interface (a form's Host* members, a control's input members) and, for
// the memo, through TMemoEditorAccess (IMemoEditor.h).
//
// Coordinates are the class library's: screen pixels as in Monitors.h for
// windows, client pixels for a form's contents. Text is 8-bit (Latin-1).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/classlib/Controls.h"

class TForm;
class TMenuItem;
class TCustomMemo;
class TSaveDialog;
class IFormHost;
class IMemoEditor;
struct TMessageDlgRequest;

// The window a standard dialog belongs to: transient for it and, while it
// is always on top, on top as well. Window nullptr: the dialog has no owner.
struct TDialogOwner {
  IFormHost* Window = nullptr;
  bool OnTop = false;
};

// What the user chose in a save dialog: the full path in the file system's
// own encoding, and the 1-based filter pair chosen (0: unknown).
struct TSaveChoice {
  std::string FileName;
  int FilterIndex = 0;
};

class IBackend {
 public:
  virtual ~IBackend() = default;

  // The toolkit's application object: Start makes one when none exists yet
  // (argc must outlive it) and sets it up for the class library; Stop ends
  // what Start made. With keepClipboard, what the program last put on the
  // clipboard is handed to the clipboard keeper first (ClipboardKeeper.h).
  virtual void Start(int& argc, char** argv) = 0;
  virtual void Stop(bool keepClipboard) = 0;

  // A new, hidden window for the form.
  virtual std::unique_ptr<IFormHost> CreateFormHost(TForm& form) = 0;
  // A new memo editor, with no window yet.
  virtual std::unique_ptr<IMemoEditor> CreateMemoEditor(TCustomMemo& memo) = 0;

  // Every other top-level window shown now (standard dialogs, message
  // boxes; not menus, not hints): place gets its frame in screen pixels and
  // answers where it goes.
  virtual void PlaceOtherWindows(const std::function<TRect(const TRect& frame)>& place) = 0;
  // From now on, changed runs once after each burst of changes of the
  // desktop's monitors (added, removed, moved, resized, another primary).
  // Installed once; later calls do nothing.
  virtual void WatchMonitors(std::function<void()> changed) = 0;

  // The pointer, in screen pixels, as the installed screen reader sees it.
  virtual TPoint PointerPos() = 0;
  // The cursor table: number -> cursor; a custom cursor is a PNG picture
  // with its hot spot. False when the picture cannot be read.
  virtual bool SetCustomCursor(TCursor number, const std::string& pngPath, int hotX, int hotY) = 0;
  virtual bool HasCursor(TCursor number) const = 0;
  // The ground of every hint (tooltip); its text is black.
  virtual void SetHintColor(TColor colour) = 0;

  // Shows the menu of root's sub-items with its top-left corner at desktop
  // pixel `at` (right to left: its top-right corner) and returns when it
  // closes: the item chosen, nullptr for none or when owner's window went
  // away meanwhile.
  virtual TMenuItem* PopupMenu(TMenuItem& root, IFormHost* owner, TPoint at, bool rightToLeft) = 0;
  // Lays root's menu out as PopupMenu would and paints it into out (window
  // pixels) with `selected` selected; rects gets each sub-item's rectangle.
  virtual void PaintMenu(TMenuItem& root, bool rightToLeft, const TMenuItem* selected, TBitmap& out,
                         std::vector<TRect>* rects) = 0;

  // The standard dialogs, each in a nested event loop until answered.
  // MessageBox answers the modal result of the button pressed (the
  // request's closed answer when the box is closed without one); ErrorBox
  // is the exception box: the text with an error icon and one OK button.
  virtual int MessageBox(const TMessageDlgRequest& request, int closedAnswer, const TDialogOwner& owner) = 0;
  virtual void ErrorBox(const std::string& caption, const std::string& text, const TDialogOwner& owner) = 0;
  // The desktop's save dialog for dialog's filter, title, folder and name,
  // starting on filter pair filterIndex; nullopt when cancelled.
  virtual std::optional<TSaveChoice> SaveDialog(const TSaveDialog& dialog, int filterIndex,
                                                const TDialogOwner& owner) = 0;
};

// The installed backend (TApplication installs it). Asserts that there is one.
IBackend& Backend();
// Installs backend (not owned); nullptr uninstalls.
void InstallBackend(IBackend* backend);
