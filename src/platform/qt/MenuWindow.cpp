#include "platform/qt/MenuWindow.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

#include "platform/classlib/QtBridge.h"
#include "platform/qt/MenuStyle.h"

namespace {

// Window layout (the frame and the spare rows: MenuStyle.h).
constexpr int kFrame = MenuStyle::kFrame;
constexpr int kSpareRow = MenuStyle::kSpareRow;
constexpr int kArrowBand = 12;  // room added for the sub-menu arrow
// Owner-measured rows get the width of a check mark more, as on the classic
// desktop; owner-drawn sub-menu arrows are drawn in that room.
constexpr int kOwnerDrawExtra = 12;

// An item whose sub-items are all hidden counts as a plain one, so no empty window is made for it.
bool HasSubMenu(const TMenuItem* item) {
  for (int i = 0; i < item->Count(); ++i)
    if (item->Items(i)->Visible()) return true;
  return false;
}

// Right-pointing (left-pointing for right-to-left) solid triangle, 4 wide
// and 7 high, centred in the arrow band of the item.
void DrawSubMenuArrow(TCanvas& c, const TRect& r, bool rtl, TColor colour) {
  int cy = r.Top + r.Height() / 2;
  // The spare 8 pixels of the band are split evenly. For a row from 0 to 100 the columns are 92 to
  // 95, or 7 down to 4 from right to left.
  int x0 = rtl ? r.Left + (kArrowBand - 4) / 2 + 3 : r.Right - kArrowBand + (kArrowBand - 4) / 2;
  for (int i = 0; i < 4; ++i) {
    int x = rtl ? x0 - i : x0 + i;
    // Each column loses a pixel at both ends: heights 7, 5, 3 and 1.
    for (int y = cy - 3 + i; y <= cy + 3 - i; ++y) c.SetPixel(x, y, colour);
  }
}

}  // namespace

MenuWindow::MenuWindow(TMenuItem* parent, QWidget* parentWidget, bool rtl) : QMenu(parentWidget), rtl_(rtl) {
  setStyle(MenuStyle::Shared());
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSeparatorsCollapsible(false);
  setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    auto* action = new QAction(this);
    Entry e;
    e.action = action;
    e.item = item;
    e.alive = item->Lifetime();
    if (item->IsLine()) {
      action->setSeparator(true);
    } else {
      action->setText(Latin1(item->Caption()));
      action->setEnabled(item->Enabled());
      if (HasSubMenu(item)) {
        e.sub = new MenuWindow(item, this, rtl);
        action->setMenu(e.sub);
      }
      if (item->Default()) setDefaultAction(action);
    }
    addAction(action);
    entries_.push_back(e);
  }
  // A click or a key closes the menus before the action triggers; an
  // action triggered while the menu still shows came from elsewhere (an
  // assistive tool's press): take it as the choice and close.
  connect(this, &QMenu::triggered, this, [this](QAction* action) {
    if (!isVisible() || pressed_ || !action || action->menu() || action->isSeparator() || !action->isEnabled()) return;
    if (dynamic_cast<MenuWindow*>(this->parentWidget())) return;  // the top menu takes it
    pressed_ = action;
    close();
  });
}

// Compares actions only, so a freed item is not touched; the entry's item pointer may dangle once
// alive has expired.
const MenuWindow::Entry* MenuWindow::EntryOf(const QAction* action) const {
  for (const Entry& e : entries_)
    if (e.action == action) return e.alive.expired() ? nullptr : &e;
  return nullptr;
}

TMenuItem* MenuWindow::FindItem(const QAction* action) const {
  if (!action) return nullptr;
  if (const Entry* e = EntryOf(action)) return e->item;
  for (const Entry& e : entries_)
    if (e.sub)
      if (TMenuItem* found = e.sub->FindItem(action)) return found;
  return nullptr;
}

QRect MenuWindow::ItemGeometry(const TMenuItem* item) {
  for (const Entry& e : entries_)
    if (e.item == item) return actionGeometry(e.action);
  return {};
}

void MenuWindow::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  // The style's size request that follows is about this action.
  measuring_ = action;
}

QSize MenuWindow::MeasureCurrent() const {
  const Entry* e = EntryOf(measuring_);
  if (!e) return {0, 0};
  TBitmap scratch(1, 1);
  TCanvas& canvas = scratch.Canvas();
  canvas.Font.Assign(SystemMenuFont());
  int width = 0, height = 0;
  TPopupMenu* menu = e->item->GetParentMenu();
  bool owner = menu && menu->OwnerDraw() && e->item->OnMeasureItem;
  try {
    e->item->MeasureItem(canvas, width, height);
  } catch (...) {
    // An exception must not travel up through Qt's layout code. The standard size takes over, and
    // the row no longer counts as owner-measured, so a sub-menu gets the arrow band instead.
    owner = false;
    e->item->MeasureStandard(canvas, width, height);
  }
  if (owner)
    width += kOwnerDrawExtra;
  else if (e->sub)
    width += kArrowBand;
  // Qt drops rows without width; rows take the menu's width anyway.
  if (height > 0) width = std::max(1, width);
  return {std::max(0, width), std::max(0, height)};
}

void MenuWindow::Render(TDeviceRaster& shown, QRect area) {
  const qreal ratio = devicePixelRatioF();
  const QSize device = size() * ratio;
  if (shown.Prepare(width(), height(), ratio, {device.width(), device.height()})) area = rect();
  TBitmap& raster = shown.Paint();
  if (raster.Empty()) return;
  TRaster24View view = raster.View24();
  const int s = raster.Scale();
  TCanvas ground(view, {0, 0}, FromQRect(area), s);
  ground.Brush.Color = clMenu;
  ground.FillRect(FromQRect(rect()));

  const int spareTop = kFrame + kSpareRow - 1;
  const int spareBottom = height() - kFrame - kSpareRow;
  for (const Entry& e : entries_) {
    QRect qr = actionGeometry(e.action);
    if (qr.isEmpty() || !qr.intersects(area) || e.alive.expired()) continue;
    TRect r = FromQRect(qr);
    TCanvas canvas(view, {0, 0}, r, s);
    canvas.Font.Assign(SystemMenuFont());
    bool selected = forcedSelection ? e.item == forcedSelection : e.action == activeAction();
    try {
      e.item->DrawItem(canvas, r, selected);
    } catch (...) {
      // The item keeps what it drew; the menu goes on.
    }
    if (e.sub) {
      TColor arrow = e.item->GetParentMenu() && e.item->GetParentMenu()->OwnerDraw() && e.item->OnDrawItem ? clMenuText
                     : !e.item->Enabled()                                                                  ? clGrayText
                     : selected ? clHighlightText
                                : clMenuText;
      DrawSubMenuArrow(canvas, r, rtl_, arrow);
    }
    // The spare rows continue the items' outer rows up to the frame.
    auto copyRow = [&](int from, int to) {
      for (int i = 0; i < s; ++i)
        std::copy_n(view.Pixel(r.Left * s, from * s + i), std::size_t(r.Width()) * s * 3,
                    view.Pixel(r.Left * s, to * s + i));
    };
    if (r.Top - 1 == spareTop) copyRow(r.Top, spareTop);
    if (r.Bottom == spareBottom) copyRow(r.Bottom - 1, spareBottom);
  }
  ground.Brush.Color = clBtnShadow;
  ground.FrameRect(FromQRect(rect()));
  shown.Resolve({FromQRect(area)});
}

void MenuWindow::paintEvent(QPaintEvent* e) {
  Render(raster_, e->rect());
  const TBitmap& r = raster_.Device();
  if (r.Empty()) return;
  QImage image(r.Bits(), r.DeviceWidth(), r.DeviceHeight(), r.Stride(), QImage::Format_BGR888);
  QPainter p(this);
  // Device pixels one to one (FormHost.cpp).
  const qreal ratio = devicePixelRatioF();
  if (ratio != 1.0) p.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
  const TRect d = raster_.ToDevice(FromQRect(e->rect()));
  p.drawImage(QPoint(d.Left, d.Top), image, ToQRect(d));
}
