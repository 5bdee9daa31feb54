/*
 * Helpers for smoke tests that run the program in a real window: waiting on the machine's own
 * progress, finding the shown SDL window, feeding it keys, and capturing its picture from the X
 * server or, failing that, from its SDL renderer. A second X connection, kept in a file-level
 * variable, watches the root window's substructure events so tests can see which top-level windows
 * were created, mapped, unmapped or destroyed; X11WatchWindows must run before X11WatchedWindows
 * reports anything. Without X support each X helper returns false, empty or 0.
 */
#include "tests/smoke/window_screenshot_x11.h"

#include "platform/machine/video.h"

bool IdleUntilShown() {
  // The generations are compared by signed difference so the wait survives wrap-around: with now
  // 0xFFFFFFFF and a shown generation of 1, the uint32 subtraction gives 2, which is non-negative,
  // so the wait ends.
  const uint32_t now = VideoScreenGeneration();
  return IdleUntil([now] { return int32_t(MachineShownGeneration() - now) >= 0; });
}

SDL_Window* ProgramWindow() {
  // Scans SDL window ids 1 to 15 only and takes the first without the hidden flag, so a hidden
  // window such as the board's context window is passed over.
  for (uint32_t id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id))
      if ((SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) == 0) return w;
  return nullptr;
}

void PushWindowKey(SDL_Scancode key, bool down, Uint16 mod) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = key;
  ev.key.keysym.mod = mod;
  // The event is addressed to whichever window ProgramWindow finds at the moment of the push.
  ev.key.windowID = SDL_GetWindowID(ProgramWindow());
  SDL_PushEvent(&ev);
}

bool ProgramWindowShot(int* width, int* height, std::vector<uint32_t>* pixels) {
  SDL_Window* window = ProgramWindow();
  if (window == nullptr) return false;
  // The X server copy is tried first; the renderer read-back is used only when it fails.
  if (X11WindowScreenshot(window, width, height, pixels)) return true;
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, width, height) != 0) return false;
  pixels->resize(size_t(*width) * size_t(*height));
  // The pitch is width times 4 because ARGB8888 stores four bytes per pixel.
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), *width * 4) != 0) return false;
  // Clearing the alpha byte leaves the same 0xRRGGBB form the X path yields, so pictures from both
  // paths compare alike.
  for (uint32_t& p : *pixels) p &= 0xFFFFFF;
  return true;
}

#ifdef KELV_HAVE_X11
#include <SDL_syswm.h>

#include "tests/smoke/x11_image.h"

bool X11WindowScreenshot(SDL_Window* window, int* width, int* height, std::vector<uint32_t>* pixels) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // Waits until the server has handled the program's queued drawing, so the image taken below
  // reflects it.
  XSync(display, False);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(attributes.width),
                            unsigned(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  *width = attributes.width;
  *height = attributes.height;
  X11ImagePixels(image, *width, *height, pixels);
  // The pixels are already copied out, so the X image is freed before returning.
  XDestroyImage(image);
  return true;
}

bool X11CoverScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const int screen = DefaultScreen(display);
  XMoveResizeWindow(display, info.info.x11.window, 0, 0, unsigned(DisplayWidth(display, screen)),
                    unsigned(DisplayHeight(display, screen)));
  XRaiseWindow(display, info.info.x11.window);
  // Waits until the server has handled the move and the raise before reporting success.
  XSync(display, False);
  return true;
}

namespace {
// Opened once and kept for the life of the process; shared by X11WatchWindows and
// X11WatchedWindows, and null until the first open succeeds.
Display* watcher = nullptr;
}   // namespace

bool X11WatchWindows() {
  if (watcher == nullptr) watcher = XOpenDisplay(nullptr);
  if (watcher == nullptr) return false;
  // SubstructureNotifyMask on the root delivers the create, map, unmap and destroy events of its
  // children, the top-level windows.
  XSelectInput(watcher, DefaultRootWindow(watcher), SubstructureNotifyMask);
  XSync(watcher, True);   // nothing from before counts
  return true;
}

std::vector<X11WindowLife> X11WatchedWindows() {
  std::vector<X11WindowLife> lives;
  if (watcher == nullptr) return lives;
  // Finds or appends the entry for a window id, so several events on one window collect into one
  // entry's flags, with entries in the order their windows were first seen.
  auto life = [&lives](Window id) -> X11WindowLife& {
    for (X11WindowLife& l : lives)
      if (l.id == id) return l;
    lives.push_back({});
    lives.back().id = id;
    return lives.back();
  };
  // Everything the program asked of the server done first: the windows it
  // made or closed are then all in the watcher's queue.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_Window* window = ProgramWindow())
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) XSync(info.info.x11.display, False);
  // Syncing the watcher too brings in every event the server has sent it, so XPending below counts
  // them all.
  XSync(watcher, False);
  // Draining the queue means each event is reported once, and a later call covers only what
  // happened since.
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
bool X11CoverScreen(SDL_Window*) { return false; }
bool X11WatchWindows() { return false; }
std::vector<X11WindowLife> X11WatchedWindows() { return {}; }
unsigned long X11WindowId(SDL_Window*) { return 0; }

#endif
