#include "tests/smoke/window_screenshot_x11.h"

#include <cstdio>

void WriteScreenshotPpm(int width, int height, const std::vector<uint32_t>& pixels, const char* path) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (uint32_t p : pixels) {
    const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

bool ProgramWindowShot(int* width, int* height, std::vector<uint32_t>* pixels) {
  SDL_Window* window = nullptr;
  for (uint32_t id = 1; id < 16 && window == nullptr; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w != nullptr && (SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) == 0) window = w;
  }
  if (window == nullptr) return false;
  if (X11WindowScreenshot(window, width, height, pixels)) return true;
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, width, height) != 0) return false;
  pixels->resize(size_t(*width) * size_t(*height));
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), *width * 4) != 0) return false;
  for (uint32_t& p : *pixels) p &= 0xFFFFFF;
  return true;
}

#ifdef KELV_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return uint32_t(((pixel & mask) >> shift) * 255 / max);
}

}   // namespace

bool X11WindowScreenshot(SDL_Window* window, int* width, int* height, std::vector<uint32_t>* pixels) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(attributes.width),
                            unsigned(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  *width = attributes.width;
  *height = attributes.height;
  pixels->resize(size_t(*width) * size_t(*height));
  for (int y = 0; y < *height; ++y)
    for (int x = 0; x < *width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      (*pixels)[size_t(y) * size_t(*width) + size_t(x)] =
          (channel(p, image->red_mask) << 16) | (channel(p, image->green_mask) << 8) | channel(p, image->blue_mask);
    }
  XDestroyImage(image);
  return true;
}

namespace {
Display* watcher = nullptr;
}   // namespace

bool X11WatchWindows() {
  if (watcher == nullptr) watcher = XOpenDisplay(nullptr);
  if (watcher == nullptr) return false;
  XSelectInput(watcher, DefaultRootWindow(watcher), SubstructureNotifyMask);
  XSync(watcher, True);   // nothing from before counts
  return true;
}

std::vector<X11WindowLife> X11WatchedWindows() {
  std::vector<X11WindowLife> lives;
  if (watcher == nullptr) return lives;
  auto life = [&lives](Window id) -> X11WindowLife& {
    for (X11WindowLife& l : lives)
      if (l.id == id) return l;
    lives.push_back({});
    lives.back().id = id;
    return lives.back();
  };
  XSync(watcher, False);
  while (XPending(watcher) > 0) {
    XEvent ev;
    XNextEvent(watcher, &ev);
    switch (ev.type) {
      case CreateNotify:
        life(ev.xcreatewindow.window).created = true;
        break;
      case MapNotify:
        life(ev.xmap.window).mapped = true;
        break;
      case UnmapNotify:
        life(ev.xunmap.window).unmapped = true;
        break;
      case DestroyNotify:
        life(ev.xdestroywindow.window).destroyed = true;
        break;
      default:
        break;
    }
  }
  return lives;
}

unsigned long X11WindowId(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

#else

bool X11WindowScreenshot(SDL_Window*, int*, int*, std::vector<uint32_t>*) { return false; }
bool X11WatchWindows() { return false; }
std::vector<X11WindowLife> X11WatchedWindows() { return {}; }
unsigned long X11WindowId(SDL_Window*) { return 0; }

#endif
