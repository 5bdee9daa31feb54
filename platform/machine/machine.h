// The machine layer: one thread, interrupts delivered only when the program
// polls or idles the machine. Everything the old hardware did "at interrupt
// time" (keyboard bytes, periodic timer events) runs from MachinePoll.
#pragma once
#include <cstdint>

// Puts every device of the machine back to its power-on state.
void MachineToProgramStart();

// Delivers everything that is due now: host events, keyboard bytes (one byte
// per keyboard interrupt) and timer events, in time order; then presents the
// screen when it has changed (at most once a 60 Hz tick, see
// VideoScreenGeneration).
void MachinePoll();

// The body of every busy-wait: lets time pass up to the next thing that is
// due (at most about a millisecond on a real clock), then polls.
void MachineIdle();

// Machine time in nanoseconds.
int64_t MachineNowNs();

// The screen's change count (VideoScreenGeneration) when the window was
// last given the screen: the window shows a change once this has reached
// the count that change made, and the screen as it is when the two are
// equal. Tests in the real window wait on it.
uint32_t MachineShownGeneration();

// The program finished a frame: a frame copy, the board's swap, a gamma or
// output switch. The host notes it (HostFrameShown) and the window shows it
// at once, unless it showed a picture in this 60 Hz tick already (then the
// first poll of the next tick does).
void MachineFrameShown();

// Called from MachinePoll when the user closed the window or the process got
// SIGINT/SIGTERM. The program installs its normal-exit path here (none: the
// poll ends the program with exit code 0). It runs once: requests that come
// while it is at work are dropped.
using MachineQuitHandler = void (*)();
void MachineSetQuitHandler(MachineQuitHandler handler);
void MachineRequestQuit();   // backends and signal handlers call this

// Ends the program through the host ([[noreturn]]); text goes to the error
// stream first.
void MachineWriteError(const char* text);
[[noreturn]] void MachineExit(int code);
