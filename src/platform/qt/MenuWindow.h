// MenuWindow: the desktop menu window that shows a popup menu's items.
// Only files of src/platform include this.
#pragma once

#include <QMenu>

#include <memory>
#include <vector>

#include "platform/classlib/DeviceRaster.h"
#include "platform/classlib/Menus.h"

// The desktop menu of one item's sub-items. Qt lays the actions out with
// the sizes our items measure (through the menu style in MenuWindow.cpp,
// which asks the window about the action it is initialising) and handles
// hover, keys and sub-menus; every pixel of the window is painted here.
// The actions carry the items' captions, which is what assistive tools
// read (Qt's own menu objects); an action such a tool presses (it triggers
// the action while the menu is open) closes the menu and is its choice, as
// a click on the item would be.
class MenuWindow : public QMenu {
 public:
  MenuWindow(TMenuItem* parent, QWidget* parentWidget, bool rtl);

  // The item behind an action of this window or of a sub-menu window;
  // nullptr when none or when the item has been freed meanwhile.
  TMenuItem* FindItem(const QAction* action) const;
  QRect ItemGeometry(const TMenuItem* item);
  // The action an assistive tool pressed in this menu or a sub-menu while
  // it was open; nullptr for none.
  QAction* Pressed() const { return pressed_; }

  QSize MeasureCurrent() const;
  // Repaints the part `area` (logical) of the window into raster, made for
  // the window's size and device pixel ratio (painted whole when made afresh).
  void Render(TDeviceRaster& raster, QRect area);

  const TMenuItem* forcedSelection = nullptr;

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
  void paintEvent(QPaintEvent* e) override;

 private:
  struct Entry {
    QAction* action = nullptr;
    TMenuItem* item = nullptr;
    std::weak_ptr<char> alive;
    MenuWindow* sub = nullptr;
  };
  const Entry* EntryOf(const QAction* action) const;
  bool rtl_;
  QAction* pressed_ = nullptr;
  std::vector<Entry> entries_;
  mutable const QAction* measuring_ = nullptr;
  TDeviceRaster raster_;
};
