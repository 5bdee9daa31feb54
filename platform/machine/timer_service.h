// Periodic timer events, the service the sound kit offered the game: an event
// runs `rate` times a virtual or real second. Events due at the same moment run
// in the order they were registered.
#pragma once
#include <cstdint>

using TimerEventRoutine = void (*)();

// Returns a handle >= 0, or -1 when the table is full or the rate is not > 0.
int32_t TimerAddEvent(uint32_t rate_hz, TimerEventRoutine routine);
// Removing an unknown or removed handle does nothing.
void TimerRemoveEvent(int32_t handle);
// Changes the rate of a running event from now on.
void TimerSetEventRate(int32_t handle, uint32_t rate_hz);

// Machine internals.
void TimerServiceToProgramStart();
int64_t TimerNextDueNs();               // INT64_MAX when no event
bool TimerRunNextDue(int64_t now_ns);   // runs the earliest event due by now
