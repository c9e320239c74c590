// AccessibleControl: one windowless control as an object of the desktop's
// accessibility (QAccessibleInterface), made and kept by the bridge
// (AccessibleBridge.h). Only files of src/platform/qt include this.
//
// It has no QObject: Qt knows it by the id the bridge registers it under.
// Every answer is read from the control at the moment it is asked
// (Accessible.h): role, name, description, value, states, its place in the
// tree, and its rectangle in screen coordinates of the desktop's logical
// pixels (as window geometry is: the control's client pixels from its
// window's origin). Labels and links also offer their name as read-only
// text. Actions (aaPress "Press", aaShowMenu "ShowMenu", aaSetFocus
// "SetFocus") run after the call that asked for them. When the control goes the bridge calls Forget: the
// object answers invalid until Qt deletes it.
#pragma once

#include <QtGui/qaccessible.h>

#include <memory>

#include "platform/classlib/Controls.h"

class AccessibleControl : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleTextInterface {
 public:
  explicit AccessibleControl(TControl* control);
  TControl* Control() const { return *control_; }
  void Forget() { *control_ = nullptr; }

  // The control's states as Qt names them.
  static QAccessible::State StateOf(const TControl& c);
  static QAccessible::Role RoleOf(TAccessibleRole role);

  // QAccessibleInterface
  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  // QAccessibleActionInterface
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  // A link's press is described by the address it opens: the desktop's
  // accessibility (AT-SPI) has no other way to it here.
  QString localizedActionDescription(const QString& actionName) const override;

  // QAccessibleTextInterface: the name, read-only, the caret at its start.
  void selection(int, int* startOffset, int* endOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  bool HasText() const;
  // Shared with the actions queued: cleared when the control goes.
  std::shared_ptr<TControl*> control_;
};
