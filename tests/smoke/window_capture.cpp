// Takes pictures of a program's window from the X server, for the smoke
// runs of the real programs: finds the mapped top-level window of the given
// title and prints its size, how many of its pixels are lit, the box round
// them and how many rows inside the box are dark lines (a movie leaves
// every second line black; window_pixels.h says how they are told).
//   window_capture TITLE [OUT.ppm]
// One picture: prints "WIDTH HEIGHT LIT LEFT TOP RIGHT BOTTOM DARK_ROWS"
// (the box -1 -1 -1 -1 and 0 dark rows when nothing is lit) and writes it
// as a binary PPM when given a file name; exits 1 when there is no display
// or no such window.
//   window_capture --watch SECONDS TITLE PREFIX
// Pictures one after another, as fast as the server gives them, for up to
// SECONDS (or until the reader of its output goes): a line for each, "N"
// and then the line above, N counting the different pictures so far; each
// new one is written as PREFIX-N.ppm (the same picture again adds a line,
// not a file). Nothing is printed while there is no such window yet. So a
// run follows what the window showed, however busy the machine is, rather
// than looking now and then.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tests/smoke/window_pixels.h"
#include "tests/smoke/x11_find_window.h"
#include "tests/smoke/x11_image.h"

namespace {

// The window's picture; false when there is no such window (or it went
// while being read).
bool take(Display* display, const char* title, int* width, int* height, std::vector<uint32_t>* pixels) {
  const Window window = X11FindWindow(display, DefaultRootWindow(display), title, 1);
  XWindowAttributes attributes;
  if (window == 0 || !XGetWindowAttributes(display, window, &attributes)) return false;
  XImage* image =
      XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  *width = attributes.width;
  *height = attributes.height;
  X11ImagePixels(image, *width, *height, pixels);
  XDestroyImage(image);
  return true;
}

void print_picture(int width, int height, const std::vector<uint32_t>& pixels) {
  const LitBox box = FindLitBox(pixels, width, height);
  std::printf("%d %d %lld %d %d %d %d %d\n", width, height, static_cast<long long>(box.lit), box.left, box.top,
              box.right, box.bottom, box.dark_rows);
}

// A failed read or a vanished window leaves the server's default error
// handler's exit out of it: the watch takes the next picture instead.
int ignore_error(Display*, XErrorEvent*) { return 0; }

double seconds_now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int watch(Display* display, double seconds, const char* title, const std::string& prefix) {
  XSetErrorHandler(ignore_error);
  const double end = seconds_now() + seconds;
  std::vector<uint32_t> pixels, last;
  int width = 0, height = 0, pictures = 0;
  while (seconds_now() < end) {
    if (!take(display, title, &width, &height, &pixels)) {
      const timespec pause{0, 10000000};   // no window yet: look again shortly
      nanosleep(&pause, nullptr);
      continue;
    }
    if (pictures == 0 || pixels != last) {
      ++pictures;
      const std::string path = prefix + "-" + std::to_string(pictures) + ".ppm";
      if (!WriteScreenshotPpm(width, height, pixels, path.c_str())) {
        std::fprintf(stderr, "window_capture: cannot write %s\n", path.c_str());
        return 1;
      }
      last.swap(pixels);
    }
    std::printf("%d ", pictures);
    print_picture(width, height, last);
    if (std::fflush(stdout) != 0) break;   // the reader has gone
  }
  return 0;
}

}   // namespace

int main(int argc, char** argv) {
  const bool watching = argc == 5 && std::strcmp(argv[1], "--watch") == 0;
  if (argc < 2 || (std::strcmp(argv[1], "--watch") == 0 && !watching)) {
    std::fprintf(stderr, "usage: window_capture TITLE [OUT.ppm] | window_capture --watch SECONDS TITLE PREFIX\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_capture: no X display\n");
    return 1;
  }
  if (watching) {
    const int code = watch(display, std::atof(argv[2]), argv[3], argv[4]);
    XCloseDisplay(display);
    return code;
  }
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  const bool taken = take(display, argv[1], &width, &height, &pixels);
  XCloseDisplay(display);
  if (!taken) {
    std::fprintf(stderr, "window_capture: no window \"%s\" on the display\n", argv[1]);
    return 1;
  }
  if (argc > 2 && !WriteScreenshotPpm(width, height, pixels, argv[2])) {
    std::fprintf(stderr, "window_capture: cannot write %s\n", argv[2]);
    return 1;
  }
  print_picture(width, height, pixels);
  return 0;
}
