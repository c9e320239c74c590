// ZoIconList: a list of small pictures for the tray icon, with change notices.
//
// TZoIconList holds copies of 24-bit bitmaps (blue, green, red rows; a
// bitmap's Transparent and TransparentColor say which pixels the icon
// leaves out). Clients register a change link and hear of every change of
// the list; a freed client's link goes with it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Graphics.h"

class TZoIconList : public TComponent {
 public:
  explicit TZoIconList(TComponent* owner);
  ~TZoIconList() override;

  int Count() const { return int(images_.size()); }
  // Image i, 0 <= i < Count().
  const TBitmap& Images(int i) const { return *images_[std::size_t(i)]; }
  int Add(const TBitmap& image);  // returns the new image's index
  void Delete(int i);             // out of range: nothing
  void Clear();

  void RegisterChanges(TComponent* client, std::function<void()> changed);
  void UnRegisterChanges(TComponent* client);

 protected:
  void Notification(TComponent* component, bool removing) override;

 private:
  void Changed();
  std::vector<std::unique_ptr<TBitmap>> images_;
  std::vector<std::pair<TComponent*, std::function<void()>>> links_;
};
