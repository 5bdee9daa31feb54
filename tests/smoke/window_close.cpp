// Presses a program window's close button the way a window manager passes
// it on: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent to
// the mapped top-level window of the given title.
//   window_close TITLE
// Exits 0 once the request has reached the X server; 1 when there is no
// display or no such window (yet).
#include <X11/Xlib.h>

#include <cstdio>

#include "tests/smoke/x11_find_window.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_close TITLE\n");
    return 2;
  }
  Display* display = nullptr;
  const Window window = X11OpenToolWindow("window_close", argv[1], &display);
  if (window == 0) return 1;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, window, False, NoEventMask, &ev) != 0;
  XSync(display, False);
  XCloseDisplay(display);
  if (!sent) std::fprintf(stderr, "window_close: the request could not be sent\n");
  return sent ? 0 : 1;
}
