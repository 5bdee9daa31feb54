// A screenshot of an SDL window taken from the X server, in its own file
// because the X headers' macros clash with the test framework's names; and
// the waits of the tests that run in the real window, which wait on what the
// program did, never on the clock alone, which a busy machine stretches.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/machine/machine.h"
#include "tests/smoke/window_pixels.h"

// Only a stuck program keeps a real-time test waiting this long for what it
// waits on (machine time, which is real time on this host).
constexpr int64_t kStuckNs = 30000000000LL;

// Lets the machine run, as a program's busy-wait does, until `done()` holds;
// false when it still does not after kStuckNs.
template <class Done>
bool IdleUntil(Done done) {
  const int64_t give_up = MachineNowNs() + kStuckNs;
  while (!done()) {
    if (MachineNowNs() > give_up) return done();
    MachineIdle();
  }
  return true;
}

// Lets the machine run until the window shows the screen as it is now (the
// machine presents a changed screen at its next poll in a new 60 Hz tick);
// false when it never does.
bool IdleUntilShown();

// A key event for the program's window put on SDL's queue, as the display
// would send it (the host reads it at its next poll).
void PushWindowKey(SDL_Scancode key, bool down, Uint16 mod);

// Pixels as 0xRRGGBB; false when the window is not on an X display (or the
// test was built without X).
bool X11WindowScreenshot(SDL_Window* window, int* width, int* height, std::vector<uint32_t>* pixels);

// What a window manager does to a window that asks for full screen, done
// by the test where the X display has none (Xvfb): the window moved and
// sized to cover the screen. False when the window is not on X.
bool X11CoverScreen(SDL_Window* window);

// The program's window: the first shown one (the board's context lives on
// a hidden window of its own); null without one.
SDL_Window* ProgramWindow();
// Its picture as 0xRRGGBB pixels: from the X server where it can, else read
// back from its renderer; false without a window.
bool ProgramWindowShot(int* width, int* height, std::vector<uint32_t>* pixels);

// The top-level windows of the X display as they come and go, watched from
// a connection of the test's own: X11WatchWindows starts (false without
// X), X11WatchedWindows tells what happened since, by window id.
struct X11WindowLife {
  unsigned long id = 0;
  bool created = false, mapped = false, unmapped = false, destroyed = false;
};
bool X11WatchWindows();
std::vector<X11WindowLife> X11WatchedWindows();
// The X window behind an SDL window (0 when it is not on X).
unsigned long X11WindowId(SDL_Window* window);
