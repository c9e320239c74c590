// MenuStyle: the style of every menu window (MenuWindow.h). It lays a
// menu out as the class library's menus are laid out (Menus.h): a frame of
// kFrame pixels, kSpareRow spare rows above the first item and below the
// last, and each item at the size the menu window measures for it; and it
// keeps the classic desktop's menu behaviour (the pointer and the keys rest
// on disabled items too, no fading, no scrolling, no keyboard search).
#pragma once

#include <QProxyStyle>

class MenuStyle : public QProxyStyle {
 public:
  static constexpr int kFrame = 1;     // frame line around the window
  static constexpr int kSpareRow = 1;  // row above the first and below the last item

  // The one style, shared by every menu window; it goes with the application.
  static MenuStyle* Shared();

  MenuStyle();
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override;
};
