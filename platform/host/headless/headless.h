// The deterministic test backend: a virtual clock that moves only when the
// program idles or a test advances it, scripted input, a record of shown
// frames and captured audio. The program's exit becomes a HeadlessExit
// exception so a test can look at the exit code and the error text.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine/clock.h"

struct HeadlessExit {
  int code;
  std::string error_text;   // everything written to the error stream so far
};

// Thrown when virtual time passes the watchdog limit: a program that would
// wait for ever in a test fails instead of hanging.
struct HeadlessWatchdog : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Clock back to 0, error text, frames and audio cleared, the watchdog at its
// default (10 virtual minutes) and the whole machine reset.
void HeadlessToProgramStart();

// Runs the machine up to `ns` more nanoseconds of virtual time, delivering
// every keyboard byte and timer event due on the way, in order.
void HeadlessAdvance(int64_t ns);
// Lets `ns` of virtual time go by as the program's own work, with nothing
// delivered: what falls due meanwhile arrives at the program's next poll or
// idle, as on a real clock while a slow frame is drawn.
void HeadlessWork(int64_t ns);
void HeadlessSetWatchdog(int64_t limit_ns);
// Runs `hook` after each frame the program finished (a frame copy, the
// board's swap, gamma or output switch) has been noted in HeadlessFrames
// (null: none): a test that plays keys or looks at the screen frame by
// frame does it there. HeadlessToProgramStart clears it.
void HeadlessOnPresent(void (*hook)());

// Scripted input: a key event at a virtual time (set-1 code, E0 keys + 0x80).
void HeadlessKeyDown(uint16_t code, int64_t at_ns);
void HeadlessKeyUp(uint16_t code, int64_t at_ns);

// Scripted joystick on the game port: host axis positions (-32768..32767,
// 0 centred) of stick A x, y and stick B x, y, and buttons in bits 0-3.
// The positions become one-shot counts as a real stick's would.
void HeadlessSetJoystick(int32_t ax, int32_t ay, int32_t bx, int32_t by, uint8_t buttons);
void HeadlessUnplugJoystick();

void HeadlessSetLocalTime(const MachineTimeOfDay& t);

// The window's close button pressed at a virtual time: the first poll from
// then on asks the machine to quit, as the SDL host does on the window
// manager's close request (a time already past: at the next poll).
void HeadlessCloseWindowAt(int64_t at_ns);

// Everything written to the error stream.
const std::string& HeadlessErrorText();

// The frames the program finished, one entry each (see HeadlessOnPresent):
// a hash of the monitor's scan-out then and its size. They follow the
// program's frames, not the window's pace, so a recorded run's hashes do
// not depend on when the window shows them.
struct HeadlessFrame {
  int width, height;
  uint64_t hash;
  int64_t at_ns;
};
const std::vector<HeadlessFrame>& HeadlessFrames();
// Keeps the last finished frame's pixels when set (off by default).
void HeadlessKeepLastPicture(bool keep);
const std::vector<uint32_t>& HeadlessLastPicture();

// What the window shows: one entry per HostPresent, exactly as the SDL
// backend would put it in its window, and the pixels of the latest
// (0xAARRGGBB, width x height of its entry; empty while the monitor shows
// text). `hook` runs after each (null: none; HeadlessToProgramStart clears it).
const std::vector<HeadlessFrame>& HeadlessWindowFrames();
const std::vector<uint32_t>& HeadlessWindowPicture();
void HeadlessOnWindowPresent(void (*hook)());

const std::vector<int16_t>& HeadlessAudio();
// Forgets the audio captured so far (long runs that only measure).
void HeadlessClearAudio();
// Forgets the frames and the window's pictures noted so far, the same for
// long runs.
void HeadlessClearFrames();

// Whether the accelerator board may get a drawing context. Off by default:
// the test machine is a PC without the board unless a test fits one (then
// AccelInit opens it when this machine has OpenGL 3.3). Not reset by
// HeadlessToProgramStart.
void HeadlessAllowGl(bool allowed);

// Hash used for frames (FNV-1a 64 over the pixels).
uint64_t HeadlessHashPixels(const uint32_t* pixels, size_t count);
