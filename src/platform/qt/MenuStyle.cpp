#include "platform/qt/MenuStyle.h"

#include <QApplication>
#include <QStyleFactory>

#include "platform/qt/MenuWindow.h"

MenuStyle* MenuStyle::Shared() {
  static MenuStyle* style = [] {
    auto* s = new MenuStyle;
    s->setParent(qApp);
    return s;
  }();
  return style;
}

MenuStyle::MenuStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_MenuPanelWidth: return kFrame;
    case PM_MenuHMargin: return 0;
    case PM_MenuVMargin: return kSpareRow;
    case PM_MenuDesktopFrameWidth: return 0;
    case PM_MenuTearoffHeight: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
  if (type == CT_MenuItem)
    if (auto* w = dynamic_cast<const MenuWindow*>(widget)) return w->MeasureCurrent();
  if (type == CT_Menu) return size;
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int MenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* data) const {
  switch (hint) {
    // The classic desktop lets the pointer and the keys rest on disabled
    // items, so owner drawing sees them selected.
    case SH_Menu_AllowActiveAndDisabled: return 1;
    case SH_Menu_MouseTracking: return 1;
    case SH_Menu_FlashTriggeredItem: return 0;
    case SH_Menu_FadeOutOnHide: return 0;
    case SH_Menu_Scrollable: return 0;
    case SH_Menu_SupportsSections: return 0;
    case SH_Menu_KeyboardSearch: return 0;
    default: return QProxyStyle::styleHint(hint, option, widget, data);
  }
}
