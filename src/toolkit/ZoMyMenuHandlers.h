// ZoMyMenuHandlers: the item handlers a menu styler installs, as named
// function objects so a styler can tell its own handlers from anyone
// else's (std::function::target) and take back only those. Internal to
// the ZoMyMenu unit.
#pragma once

#include "toolkit/ZoMyMenu.h"

struct TStylerDrawHandler {
  TZoMyMenu* styler;
  void operator()(TObject* sender, TCanvas& canvas, const TRect& rect, bool selected) const {
    if (auto* item = dynamic_cast<TMenuItem*>(sender)) styler->DrawItem(item, canvas, rect, selected);
  }
};

struct TStylerMeasureHandler {
  TZoMyMenu* styler;
  void operator()(TObject* sender, TCanvas& canvas, int& width, int& height) const {
    if (auto* item = dynamic_cast<TMenuItem*>(sender)) styler->MeasureItem(item, canvas, width, height);
  }
};

template <class Event>
bool IsStylerHandler(const Event& event, const TZoMyMenu* styler) {
  if (auto* h = event.template target<TStylerDrawHandler>()) return h->styler == styler;
  if (auto* h = event.template target<TStylerMeasureHandler>()) return h->styler == styler;
  return false;
}
