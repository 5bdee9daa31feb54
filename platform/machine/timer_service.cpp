/*
 * Runs periodic events from a fixed table of 16 slots on the machine clock. TimerAddEvent claims
 * the first free slot and schedules its first run, and TimerSetEventRate restarts an event's count
 * from now. The machine asks TimerNextDueNs when to wake, then calls TimerRunNextDue to run one
 * due event at a time. Each due time comes from the count of runs since a start point, not from
 * adding a period, so rounding never builds up.
 */
#include "platform/machine/timer_service.h"

#include <cstdint>

#include "platform/machine/machine.h"

namespace {

constexpr int kMaxEvents = 16;
constexpr int64_t kNsPerSecond = 1000000000;

struct TimerEvent {
  bool active = false;
  uint32_t rate = 0;
  TimerEventRoutine routine = nullptr;
  int64_t start_ns = 0;   // when the current rate took effect
  int64_t fired = 0;      // events run since start_ns
  int64_t next_due = 0;
};

TimerEvent events[kMaxEvents];

// The k-th event after `start` is due at start + k/rate seconds, computed
// exactly so that one second holds exactly `rate` events.
void schedule(TimerEvent& e) { e.next_due = e.start_ns + (e.fired + 1) * kNsPerSecond / e.rate; }

}   // namespace

void TimerServiceToProgramStart() {
  for (auto& e : events) e = TimerEvent{};
}

int32_t TimerAddEvent(uint32_t rate_hz, TimerEventRoutine routine) {
  if (rate_hz == 0 || routine == nullptr) return -1;
  for (int32_t i = 0; i < kMaxEvents; ++i) {
    if (events[i].active) continue;
    events[i] = TimerEvent{true, rate_hz, routine, MachineNowNs(), 0, 0};
    schedule(events[i]);
    return i;
  }
  return -1;
}

void TimerRemoveEvent(int32_t handle) {
  if (handle >= 0 && handle < kMaxEvents) events[handle].active = false;
}

void TimerSetEventRate(int32_t handle, uint32_t rate_hz) {
  if (handle < 0 || handle >= kMaxEvents || !events[handle].active || rate_hz == 0) return;
  TimerEvent& e = events[handle];
  e.start_ns = MachineNowNs();
  e.fired = 0;
  e.rate = rate_hz;
  schedule(e);
}

int64_t TimerNextDueNs() {
  int64_t best = INT64_MAX;
  for (const auto& e : events)
    if (e.active && e.next_due < best) best = e.next_due;
  return best;
}

bool TimerRunNextDue(int64_t now_ns) {
  int best = -1;
  for (int i = 0; i < kMaxEvents; ++i) {
    const TimerEvent& e = events[i];
    if (!e.active || e.next_due > now_ns) continue;
    if (best < 0 || e.next_due < events[best].next_due) best = i;   // ties: lower handle first
  }
  if (best < 0) return false;
  TimerEvent& e = events[best];
  // The count and the next due time are updated before the routine runs, so a routine that changes
  // its own rate or removes itself keeps that change.
  ++e.fired;
  schedule(e);
  e.routine();
  return true;
}
