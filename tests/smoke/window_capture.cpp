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
#include <vector>

#include "tests/smoke/window_pixels.h"
#include "tests/smoke/x11_find_window.h"
#include "tests/smoke/x11_image.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_capture TITLE [OUT.ppm]\n");
    return 2;
  }
  Display* display = nullptr;
  const Window window = X11OpenToolWindow("window_capture", argv[1], &display);
  if (window == 0) return 1;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) {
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
