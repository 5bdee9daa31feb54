// The seam between the machine layer and the host it runs on. Exactly one
// backend library provides these: kelv_host_sdl for the programs (real time,
// a window, the keyboard, a game controller, audio) and kelv_host_headless
// for tests (a virtual clock, scripted input, captured frames and audio).
#pragma once
#include <cstdint>

// Starts the host (window, audio, signal handling). Programs call it once
// before anything else; the headless backend needs no start. A host that
// cannot start (no display to show its window on) ends the program with
// `failure_code`, the program's own code for a fatal end.
void HostStartup(const char* window_title, int failure_code = 1);

// Puts the host's own state and the machine under it back to program start
// (the programs' start, every test's start). The headless backend also
// forgets its records and refuses the board a context again; the SDL
// backend keeps its window and audio device, which belong to the real world.
void HostToProgramStart();

// Monotonic machine time in nanoseconds since the backend started.
int64_t HostNowNs();

// Lets time pass until `deadline_ns` (or a little less, when the host has
// input to deliver). The headless backend jumps its virtual clock there.
void HostIdleUntil(int64_t deadline_ns);

// Moves host events (keys, controller, window close) into the machine.
void HostPollEvents();

// Shows the monitor's current scan-out in the window (the headless backend
// notes it as the window's picture).
void HostPresent();

// The program finished a frame (a frame copy, the board's swap, gamma or
// output switch): the headless backend notes the picture in its record of
// frames, which tests follow frame by frame; the SDL backend has nothing to
// do, the window being the machine's to present (MachineFrameShown).
void HostFrameShown();

// The accelerator board's drawing context: makes an OpenGL 3.3 core context
// current (created on first use). False when the host can give none; the
// board is then absent. Closing releases it.
bool HostGlContextOpen();
void HostGlContextClose();

// Hands signed 16-bit interleaved stereo samples to the host's audio output.
void HostQueueAudio(const int16_t* samples, int frames, int rate);

// The local date and time of day.
struct MachineTimeOfDay;
MachineTimeOfDay HostLocalTime();

// Writes text to the program's error stream.
void HostWriteError(const char* text);

// Ends the program with `code`. The headless backend throws instead, so a
// test sees the exit code without losing its process.
[[noreturn]] void HostExit(int code);
