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
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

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

uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  return uint32_t(((pixel & mask) >> shift) * 255 / (mask >> shift));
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
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  long lit = 0;
  int left = -1, top = -1, right = -1, bottom = -1;
  std::vector<bool> row_lit(size_t(height), false);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      uint8_t* out = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
      out[0] = uint8_t(channel(p, image->red_mask));
      out[1] = uint8_t(channel(p, image->green_mask));
      out[2] = uint8_t(channel(p, image->blue_mask));
      if (out[0] == 0 && out[1] == 0 && out[2] == 0) continue;
      ++lit;
      row_lit[size_t(y)] = true;
      if (left < 0 || x < left) left = x;
      if (x > right) right = x;
      if (top < 0) top = y;
      bottom = y;
    }
  XDestroyImage(image);
  int black_rows = 0;
  for (int y = top; y >= 0 && y <= bottom; ++y) black_rows += row_lit[size_t(y)] ? 0 : 1;
  XCloseDisplay(display);
  if (argc > 2) {
    std::FILE* f = std::fopen(argv[2], "wb");
    if (f == nullptr) {
      std::fprintf(stderr, "window_capture: cannot write %s\n", argv[2]);
      return 1;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    std::fwrite(rgb.data(), 1, rgb.size(), f);
    std::fclose(f);
  }
  std::printf("%d %d %ld %d %d %d %d %d\n", width, height, lit, left, top, right, bottom, black_rows);
  return 0;
}
