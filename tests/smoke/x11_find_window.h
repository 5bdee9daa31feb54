// A program's window on the X display, found by its title from outside the
// program (the smoke runs' camera, the close request). Included only where
// the X headers are at hand.
#pragma once
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

// The first mapped window below `parent` whose name is `title`, `depth`
// levels down at most (a window manager's frame holds the program's window
// one level below the root's child); 0 when there is none.
inline Window X11FindWindow(Display* display, Window parent, const char* title, int depth) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = count; i-- > 0 && found == 0;) {   // the top of the stack first
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (std::strcmp(name, title) == 0) found = children[i];
      XFree(name);
    }
    if (found == 0 && depth > 0) found = X11FindWindow(display, children[i], title, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The tools' start: the display and on it the window titled `title`; 0 with
// the reason on the error stream, in `tool`'s name, when there is no
// display or no such window (the display is then closed again).
inline Window X11OpenToolWindow(const char* tool, const char* title, Display** display) {
  *display = XOpenDisplay(nullptr);
  if (*display == nullptr) {
    std::fprintf(stderr, "%s: no X display\n", tool);
    return 0;
  }
  const Window window = X11FindWindow(*display, DefaultRootWindow(*display), title, 1);
  if (window == 0) {
    std::fprintf(stderr, "%s: no window \"%s\" on the display\n", tool, title);
    XCloseDisplay(*display);
    *display = nullptr;
  }
  return window;
}
