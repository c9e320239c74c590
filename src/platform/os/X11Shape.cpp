#include "platform/os/X11Shape.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

bool SetX11WindowShape(QWidget* window, const std::vector<TRect>& deviceRects) {
  if (!qGuiApp || !window || !window->testAttribute(Qt::WA_WState_Created)) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
  if (!shape || !shape->present) return false;
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(deviceRects.size());
  for (const TRect& r : deviceRects)
    if (!r.IsEmpty())
      rects.push_back({std::int16_t(r.Left), std::int16_t(r.Top), std::uint16_t(r.Width()), std::uint16_t(r.Height())});
  const xcb_window_t id = xcb_window_t(window->winId());
  if (rects.empty())
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
  else
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         std::uint32_t(rects.size()), rects.data());
  xcb_flush(c);
  return true;
}
