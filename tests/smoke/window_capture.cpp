// Takes a picture of a program's window from the X server, for the smoke
// runs of the real programs: finds the mapped top-level window of the given
// title, prints its size, how many of its pixels are lit, the box round
// them and how many rows inside the box are wholly black (a movie leaves
// every second line black), and writes the picture as a binary PPM when
// given a file name.
//   window_capture TITLE [OUT.ppm]
// Prints "WIDTH HEIGHT LIT LEFT TOP RIGHT BOTTOM BLACK_ROWS" (the box
// -1 -1 -1 -1 and 0 black rows when nothing is lit); exits 1 when there is
// no display or no such window.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/smoke/window_pixels.h"
#include "tests/smoke/x11_image.h"

namespace {

// The first mapped child of the root whose name is `title` (a window
// manager's frame holds the program's window one level down).
Window find_window(Display* display, Window parent, const char* title, int depth) {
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
    if (found == 0 && depth > 0) found = find_window(display, children[i], title, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}   // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_capture TITLE [OUT.ppm]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_capture: no X display\n");
    return 1;
  }
  const Window window = find_window(display, DefaultRootWindow(display), argv[1], 1);
  XWindowAttributes attributes;
  if (window == 0 || !XGetWindowAttributes(display, window, &attributes)) {
    std::fprintf(stderr, "window_capture: no window \"%s\" on the display\n", argv[1]);
    return 1;
  }
  XImage* image =
      XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "window_capture: the window could not be read\n");
    return 1;
  }
  const int width = attributes.width, height = attributes.height;
  std::vector<uint32_t> pixels;
  X11ImagePixels(image, width, height, &pixels);
  XDestroyImage(image);
  XCloseDisplay(display);
  if (argc > 2 && !WriteScreenshotPpm(width, height, pixels, argv[2])) {
    std::fprintf(stderr, "window_capture: cannot write %s\n", argv[2]);
    return 1;
  }
  const LitBox box = FindLitBox(pixels, width, height);
  std::printf("%d %d %lld %d %d %d %d %d\n", width, height, static_cast<long long>(box.lit), box.left, box.top,
              box.right, box.bottom, box.black_rows);
  return 0;
}
