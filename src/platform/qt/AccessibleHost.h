// AccessibleHost: a form's window (FormHost) as an object of the desktop's
// accessibility, made by the bridge's factory (AccessibleBridge.h) when Qt
// first asks for the window. Only files of src/platform/qt include this.
//
// A window or a dialog (by the form's WindowKind) named by its title, whose
// children are its form's controls in the tree (Accessible.h): windowless
// ones as AccessibleControl objects, a memo as its editor widget's object,
// and, while one is open, the popup menu the window owns (Qt's own menu
// object, whose items are the menu's actions with their texts). The focus
// child is the control that has the form's keyboard focus.
#pragma once

#include <QAccessibleWidget>

#include <vector>

class FormHost;

class AccessibleHost : public QAccessibleWidget {
 public:
  explicit AccessibleHost(FormHost* host);

  QAccessible::Role role() const override;
  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

 private:
  FormHost* Host() const;
  std::vector<QAccessibleInterface*> Children() const;
};
