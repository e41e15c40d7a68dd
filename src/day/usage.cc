#include "day/usage.h"

namespace vornex {

int32_t DayPercent(int32_t seconds) {
  // Rounded to nearest, halves away from zero, without overflow.
  int64_t s = seconds;
  int64_t q = (s >= 0 ? s * 2 + 864 : s * 2 - 864) / int64_t{2 * 864};
  return static_cast<int32_t>(q);
}

UsageCount CountUsage(const SessionList& list) {
  UsageCount count;
  for (const SessionNode* n = list.SessionHead; n != nullptr; n = n->Next) {
    const SessionRecord& r = n->Record;
    int direction = r.Direction <= Outgoing ? int{r.Direction} : int{Incoming};
    count.seconds[direction] = AddWrap(count.seconds[direction], r.Duration);
    count.all = AddWrap(count.all, r.Duration);
    int s = r.StartHour * 60 + r.StartMinute;
    int e = r.EndHour * 60 + r.EndMinute;
    // A session that ends before it starts (lines out of time order) adds
    // nothing to the bars; its duration still counts in the panel.
    if (e < s) continue;
    uint16_t* slots = count.minutes[direction];
    for (int i = 0; i < kHalfHours; ++i) {
      int lo = 30 * i;
      int hi = lo + 30;
      if (s < lo || s > hi) continue;
      if (e > hi) {
        slots[i] = static_cast<uint16_t>(slots[i] + (hi - s));
        s = hi;
      } else {
        slots[i] = static_cast<uint16_t>(slots[i] + (e - s));
      }
    }
  }
  return count;
}

}  // namespace vornex
