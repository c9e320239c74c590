#include "platform/classlib/HostObservers.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

std::vector<IHostObserver*>& Observers() {
  static std::vector<IHostObserver*> list;
  return list;
}

int g_telling = 0;  // notifications running, nested ones included

// Tells every observer by index, not by iterator: an observer may register
// or remove one while it is told. A removed one leaves a gap, closed when
// the outermost notification is done.
template <class Tell>
void TellAll(Tell tell) {
  struct TTelling {
    TTelling() { ++g_telling; }
    ~TTelling() {
      if (--g_telling > 0) return;
      std::vector<IHostObserver*>& list = Observers();
      list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }
  } telling;
  std::vector<IHostObserver*>& list = Observers();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]) tell(*list[i]);
}

}  // namespace

void AddHostObserver(IHostObserver* observer) {
  std::vector<IHostObserver*>& list = Observers();
  if (observer && std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void RemoveHostObserver(IHostObserver* observer) {
  std::vector<IHostObserver*>& list = Observers();
  auto it = std::find(list.begin(), list.end(), observer);
  if (it == list.end()) return;
  if (g_telling > 0)
    *it = nullptr;
  else
    list.erase(it);
}

void NotifyControlFreed(TControl* control) {
  TellAll([control](IHostObserver& o) { o.ControlFreed(control); });
}

void NotifyControlChanged(TControl* control, TControlChange change) {
  TellAll([control, change](IHostObserver& o) { o.ControlChanged(control, change); });
}
