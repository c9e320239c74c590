// AnnounceThrottle: when changing names are announced to assistive tools.
//
// The picker's values follow the pointer at 50 changes a second. Someone
// who listens wants the colour where the pointer stops, not a stream while
// it moves, and every announcement costs a round trip or more on the
// accessibility bus with each listening tool. So a change is announced
// once things have settled, and while they keep changing only about once a
// second. A key is what settles as one: a control on its own, or a form's
// reading (the picker's swatch and values, Accessible.h), which settles
// only when none of its controls changed for kSettle (the position changes
// at every tick while the pointer moves, the colour now and then). Per key:
//
//   what happens                  then
//   a change, nothing waiting     waits: it settles kSettle after its last
//                                 change, it repeats kRepeat after this one
//   a change while waiting        it settles kSettle after this change; the
//                                 repeat time stays
//   the repeat time comes first   due as aRepeat; it repeats again kRepeat
//                                 later and still waits to settle
//   it settles                    due as aSettled; it waits no more
//
// What a due key announces is the caller's (AccessibleBridge.h): a control
// on its own announces itself either way; a reading its voice (the swatch)
// on aRepeat and every control of it that changed on aSettled. Whoever
// announces compares the text with what it announced last and stays
// silent when the changes went back to it, so the last announcement
// always carries the final text, once.
//
// Plain bookkeeping without Qt: times are milliseconds of a steady clock,
// keys are the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

constexpr std::int64_t kSettle = 200;   // ms without a change: the pointer rests
constexpr std::int64_t kRepeat = 1000;  // ms between announcements while it keeps changing

enum TAnnounceDue { aRepeat, aSettled };

class TAnnounceThrottle {
 public:
  struct TDue {
    const void* key;
    TAnnounceDue why;
    bool operator==(const TDue& o) const { return key == o.key && why == o.why; }
  };
  // key changed at `now` (ms); nothing is ever due at once.
  void Changed(const void* key, std::int64_t now);
  // When the first waiting key is due, nullopt when none waits.
  std::optional<std::int64_t> NextDue() const;
  // The keys due at `now`, in the order they began to wait.
  std::vector<TDue> TakeDue(std::int64_t now);
  // The key goes (its control or form is freed).
  void Forget(const void* key);

 private:
  struct TEntry {
    std::int64_t lastChange = 0;
    std::int64_t repeat = 0;  // the next repeat time
    std::uint64_t order = 0;  // when it began to wait, to keep the order
    std::int64_t Settles() const { return lastChange + kSettle; }
    std::int64_t Due() const { return repeat < Settles() ? repeat : Settles(); }
  };
  std::unordered_map<const void*, TEntry> waiting_;
  std::uint64_t nextOrder_ = 0;
};
