// AnnounceThrottle: how often the changing text of one control is
// announced to assistive tools.
//
// The picker's values follow the pointer at 50 changes a second; a screen
// reader that speaks every change would never catch up, and every
// announcement costs a round trip on the accessibility bus. The rule, per
// control:
//
//   a change when                           is announced
//   nothing announced for kAnnounceGap      at once
//   within kAnnounceGap of the last one     when the gap is over, with the
//                                           text of that moment
//
// So a control announces at most once per kAnnounceGap (4 a second) while
// it keeps changing, the first change after a quiet spell goes out at once,
// and the last announcement always carries the final text. (Whoever drains
// the waiting controls compares the text with what it announced last and
// stays silent when a change went back to it.)
//
// Plain bookkeeping without Qt: times are milliseconds of a steady clock,
// controls are keys the caller chooses.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

constexpr std::int64_t kAnnounceGap = 250;  // ms

class TAnnounceThrottle {
 public:
  // key changed at `now` (ms): true when it is to be announced now (it
  // then counts as announced at now); false when it waits.
  bool Changed(const void* key, std::int64_t now);
  // When the first waiting key is due, nullopt when none waits.
  std::optional<std::int64_t> NextDue() const;
  // The keys due at `now`, in the order they began to wait; each counts as
  // announced at now and waits no more.
  std::vector<const void*> TakeDue(std::int64_t now);
  // The key goes (its control is freed).
  void Forget(const void* key);

 private:
  struct TEntry {
    std::int64_t announced = 0;
    std::int64_t waitingSince = -1;  // -1: not waiting
    std::uint64_t order = 0;         // when it began to wait, to keep the order
  };
  std::unordered_map<const void*, TEntry> entries_;
  std::uint64_t nextOrder_ = 0;
};
