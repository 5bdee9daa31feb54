// The real host: an SDL2 window showing the monitor's scan-out at 4:3 (black
// bars around it when the window has another shape; every row and column
// of the picture given the same weight at any size), full screen on
// Alt+Enter, no mouse pointer over the picture; the keyboard as set-1 scan
// codes, a game controller on the game port, real time and audio through a
// ring of steady depth that follows the card's clock.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#if defined(__SANITIZE_ADDRESS__)
#define KELV_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELV_LEAK_CHECKER 1
#endif
#endif
#ifdef KELV_LEAK_CHECKER
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>
#endif

#include "platform/host/sdl/sdl_host.h"
#include "platform/host/sdl/sdl_keymap.h"
#include "platform/host/sdl/window_fit.h"
#include "platform/machine/audio_ring.h"
#include "platform/machine/board.h"
#include "platform/machine/clock.h"
#include "platform/machine/game_port.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/machine.h"
#include "platform/machine/sound_kit.h"
#include "platform/machine/video.h"

namespace {

struct SdlHost {
  bool started = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;   // the monitor's picture at its own size
  int texture_w = 0, texture_h = 0;
  bool picture = false;              // the texture holds the monitor's picture (not text)
  SDL_Texture* enlarged = nullptr;   // the picture at whole multiples (a render target)
  int enlarged_w = 0, enlarged_h = 0;
  SDL_AudioDeviceID audio = 0;
  int audio_rate = 0;          // the rate last asked for, whether the device opened or not
  int32_t audio_open_tries = 0;
  AudioRing audio_ring;   // shared with the audio thread under the device lock
  // What the device did since it opened (SdlHostAudio), under the same lock.
  int64_t audio_taken = 0;             // frames the card took
  int64_t audio_written = 0;           // frames written into the ring
  int64_t audio_dropped_before = 0;    // the ring's drop count when it opened
  AudioClockFollower audio_follower;   // the main thread's alone
  uint64_t counter_start = 0;
  uint64_t counter_rate = 1;
  FullScreenKey full_screen_key;
  SDL_Window* gl_window = nullptr;   // hidden: the board draws into its own buffers
  SDL_GLContext gl_context = nullptr;
  bool gl_tried = false;
  SDL_GameController* controller = nullptr;
  SDL_JoystickID controller_id = -1;
  GamePortReading stick;
};

SdlHost host;

void on_signal(int) { MachineRequestQuit(); }

constexpr char kNoDisplayMessage[] =
    "No display to open a window on: DISPLAY is not set, or its display does not answer.\n"
    "Set DISPLAY to a running display, or SDL_VIDEODRIVER=dummy to run without a window.\n";

// Whether SDL's video driver `driver` shows nothing (the fallback it takes
// when no display answers, and the drivers for tests) while `requested`,
// SDL_VIDEODRIVER's comma-separated names, does not ask for it.
bool no_display_to_show_on(const char* driver, const char* requested) {
  if (driver == nullptr) return true;
  if (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0 &&
      SDL_strcasecmp(driver, "evdev") != 0)
    return false;
  const size_t length = SDL_strlen(driver);
  for (const char* name = requested; name != nullptr && *name != 0;) {
    const char* end = SDL_strchr(name, ',');
    const size_t name_length = end != nullptr ? size_t(end - name) : SDL_strlen(name);
    if (name_length == length && SDL_strncasecmp(name, driver, length) == 0) return false;
    name = end != nullptr ? end + 1 : nullptr;
  }
  return true;
}

// Under the leak checker the GL driver stays loaded until the process ends.
// SDL_Quit closes the X display, and the GL library then unloads the DRI
// driver (*_dri.so) it loaded for that display: the driver's globals, which
// hold what it allocated, go with it, and the leak scan at exit would find
// that memory reachable from nowhere, in frames of a module no longer
// there. The same holds for the GL vendor's EGL and GLX libraries
// (libEGL_mesa, libGLX_mesa), which SDL's offscreen video driver unloads
// at SDL_Quit. Held open, they keep their memory reachable and their frames
// named. Called wherever a GL context may have loaded a driver; one already
// held is only held again.
void keep_gl_driver_loaded() {
#ifdef KELV_LEAK_CHECKER
  // The list first: a library is not opened while the loader's list is walked.
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        constexpr char kSuffix[] = "_dri.so";
        constexpr size_t kSuffixLength = sizeof kSuffix - 1;
        const char* slash = std::strrchr(info->dlpi_name, '/');
        const char* name = slash != nullptr ? slash + 1 : info->dlpi_name;
        const size_t length = std::strlen(name);
        const bool driver = length > kSuffixLength && std::strcmp(name + length - kSuffixLength, kSuffix) == 0;
        const bool vendor = std::strncmp(name, "libEGL_", 7) == 0 || std::strncmp(name, "libGLX_", 7) == 0;
        if (driver || vendor) static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
        return 0;
      },
      &drivers);
  for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// SDL's renderer may make its own GL context current while it draws or
// handles window events; the board's drawing must find its own again.
void restore_board_context() {
  if (host.gl_context != nullptr && BoardIsOpen()) SDL_GL_MakeCurrent(host.gl_window, host.gl_context);
}

// Full screen at the desktop's own size (no mode change, so switching back
// and forth is quick and leaves the desktop as it was).
void toggle_full_screen() {
  if (host.window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(host.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A texture of the host's: 32-bit pixels without alpha, copied over what is
// below (no blending), sampled as `scale` says. The window's own format on
// X, so that the software renderer copies and smooths it without
// converting. The scale mode is set at once, while SDL's renderer still
// has its own context current from making the texture: SDL's GL renderer
// sets it in whatever context is current, which may be the board's.
SDL_Texture* make_texture(int access, int width, int height, SDL_ScaleMode scale) {
  SDL_Texture* texture = SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_RGB888, access, width, height);
  if (texture == nullptr) return nullptr;
  SDL_SetTextureScaleMode(texture, scale);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return texture;
}

void drop_textures() {
  if (host.texture != nullptr) SDL_DestroyTexture(host.texture);
  if (host.enlarged != nullptr) SDL_DestroyTexture(host.enlarged);
  host.texture = nullptr;
  host.enlarged = nullptr;
  host.enlarged_w = host.enlarged_h = 0;
  host.picture = false;
}

// The picture at the scale's whole multiples, each pixel repeated: drawn
// into a render target, made (or tried) again only when its size changes.
// The picture itself, unsmoothed, where no target can be had.
SDL_Texture* enlarged_picture(const PictureScale& scale) {
  if (host.enlarged_w != scale.enlarged_w || host.enlarged_h != scale.enlarged_h) {
    if (host.enlarged != nullptr) SDL_DestroyTexture(host.enlarged);
    host.enlarged = make_texture(SDL_TEXTUREACCESS_TARGET, scale.enlarged_w, scale.enlarged_h, SDL_ScaleModeLinear);
    host.enlarged_w = scale.enlarged_w;
    host.enlarged_h = scale.enlarged_h;
  }
  if (host.enlarged == nullptr || SDL_SetRenderTarget(host.renderer, host.enlarged) != 0) return host.texture;
  SDL_RenderCopy(host.renderer, host.texture, nullptr, nullptr);
  SDL_SetRenderTarget(host.renderer, nullptr);
  return host.enlarged;
}

// The window's picture drawn again from the texture (a new window size, an
// exposed window): the monitor's picture is not made again for it.
void show_texture() {
  if (host.renderer == nullptr) return;
  // The enlarged picture first, in its own target; then the window.
  SDL_Texture* shown = nullptr;
  PictureScale scale;
  if (host.picture && host.texture != nullptr) {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(host.renderer, &out_w, &out_h);
    scale = ScalePicture(host.texture_w, host.texture_h, out_w, out_h);
    if (scale.fit.w > 0) shown = enlarged_picture(scale);
  }
  SDL_SetRenderDrawColor(host.renderer, 0, 0, 0, 255);
  SDL_RenderClear(host.renderer);
  if (shown != nullptr) {
    const SDL_Rect to{scale.fit.x, scale.fit.y, scale.fit.w, scale.fit.h};
    SDL_RenderCopy(host.renderer, shown, nullptr, &to);
  }
  SDL_RenderPresent(host.renderer);
  restore_board_context();
}

void ensure_started() {
  if (!host.started) HostStartup("Kelvarn");
}

// The card pulls from the ring on its own thread; an empty or filling ring
// gives silence without queueing any.
void audio_callback(void*, Uint8* stream, int bytes) {
  host.audio_ring.Read(reinterpret_cast<int16_t*>(stream), bytes / 4);
  host.audio_taken += bytes / 4;
}

// A device that would not open at a rate is not asked again at that rate:
// the kit hands over sound 120 times a second, and each failed try costs
// the audio library's start-up and, with some, lines of complaint.
void open_audio(int rate) {
  if (host.audio_rate == rate) return;
  if (host.audio != 0) SDL_CloseAudioDevice(host.audio);
  host.audio_ring.ConfigureForRate(rate);
  host.audio_follower.Configure(rate, host.audio_ring.StartFrames());
  host.audio_taken = 0;
  host.audio_written = 0;
  host.audio_dropped_before = host.audio_ring.DroppedFrames();
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;   // about 23 ms at the kit's rate
  want.callback = audio_callback;
  host.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  host.audio_rate = rate;
  ++host.audio_open_tries;
  if (host.audio != 0) SDL_PauseAudioDevice(host.audio, 0);
}

// The first game controller stands in for the game-port joystick: left
// stick = stick A, right stick = stick B, buttons A, B, X, Y = buttons 1-4.
void open_controller(int device_index) {
  if (host.controller != nullptr || !SDL_IsGameController(device_index)) return;
  host.controller = SDL_GameControllerOpen(device_index);
  if (host.controller == nullptr) return;
  host.controller_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(host.controller));
  for (int i = 0; i < 4; ++i) host.stick.counts[i] = GamePortCountFromAxis(0);
  host.stick.buttons = 0;
  GamePortSetReading(host.stick);
  GamePortPlugJoystick();
}

void close_controller(SDL_JoystickID id) {
  if (host.controller == nullptr || id != host.controller_id) return;
  SDL_GameControllerClose(host.controller);
  host.controller = nullptr;
  host.controller_id = -1;
  GamePortUnplugJoystick();
}

void controller_axis(uint8_t axis, int16_t value) {
  int index;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      index = 0;
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      index = 1;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      index = 2;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      index = 3;
      break;
    default:
      return;
  }
  host.stick.counts[index] = GamePortCountFromAxis(value);
  GamePortSetReading(host.stick);
}

void controller_button(uint8_t button, bool down) {
  uint8_t bit;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      bit = 1;
      break;
    case SDL_CONTROLLER_BUTTON_B:
      bit = 2;
      break;
    case SDL_CONTROLLER_BUTTON_X:
      bit = 4;
      break;
    case SDL_CONTROLLER_BUTTON_Y:
      bit = 8;
      break;
    default:
      return;
  }
  host.stick.buttons = uint8_t(down ? host.stick.buttons | bit : host.stick.buttons & ~bit);
  GamePortSetReading(host.stick);
}

}   // namespace

// Power on again: every device of the machine in its start state. The
// window and the audio device stay; the card answers as it did.
void HostToProgramStart() {
  MachineToProgramStart();
  if (host.started) SoundKitInstallCard(SDL_WasInit(SDL_INIT_AUDIO) != 0 && SDL_GetNumAudioDevices(0) != 0);
}

void HostStartup(const char* window_title, int failure_code) {
  if (host.started) return;
  host.started = true;
  // Power on: every device of the machine in its start state, the video card
  // with its standard VESA modes.
  MachineToProgramStart();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    std::exit(failure_code);
  }
  // With no display to reach SDL falls back to a video driver that shows
  // nothing: the program would run on unseen, for ever. Only a person who
  // asked for such a driver gets it.
  if (no_display_to_show_on(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
    std::fputs(kNoDisplayMessage, stderr);
    SDL_Quit();
    std::exit(failure_code);
  }
  SDL_InitSubSystem(SDL_INIT_AUDIO);   // no sound is not a failure
  // The sound card answers the detection only when there is audio output.
  SoundKitInstallCard(SDL_WasInit(SDL_INIT_AUDIO) != 0 && SDL_GetNumAudioDevices(0) != 0);
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);   // nor is no controller
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  host.counter_start = SDL_GetPerformanceCounter();
  host.counter_rate = SDL_GetPerformanceFrequency();
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
  const FitRect start = StartWindowSize(usable.w, usable.h);
  // One window, made once: SDL's GL renderer makes a window again when it
  // lacks the GL flag (it would open, close and open once more), so the
  // window has it from the start; it shows only once its renderer is made,
  // black, so that whatever the renderer still does to it stays unseen.
  const uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  host.window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, start.w, start.h,
                                 flags | SDL_WINDOW_OPENGL);
  if (host.window == nullptr)   // no OpenGL here: the software renderer draws
    host.window =
        SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, start.w, start.h, flags);
  if (host.window == nullptr) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    std::exit(failure_code);
  }
  host.renderer = SDL_CreateRenderer(host.window, -1, 0);
  if (host.renderer == nullptr) host.renderer = SDL_CreateRenderer(host.window, -1, SDL_RENDERER_SOFTWARE);
  // The machine's keyboard takes keys, never text. With text input on (SDL
  // turns it on at start), an input method of the desktop may claim a key's
  // press or release, and SDL then reports neither: a release lost so would
  // leave the key held in the keyboard controller until the window lost
  // its focus.
  SDL_StopTextInput();
  keep_gl_driver_loaded();
  show_texture();
  SDL_ShowWindow(host.window);
  // The window manager's frame (title bar, borders) is known only once it
  // has framed the window, a moment after it opens (never without a window
  // manager). Where window and frame overrun the usable area the window
  // shrinks, still 4:3, so that the picture's bottom rows stay on screen.
  if (usable.w > 0 && usable.h > 0) {
    int top = 0, left = 0, bottom = 0, right = 0;
    for (int tries = 0; tries < 20; ++tries) {
      SDL_PumpEvents();
      if (SDL_GetWindowBordersSize(host.window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0)
        break;
      SDL_Delay(5);
    }
    const FitRect inner = StartWindowSize(usable.w - left - right, usable.h - top - bottom);
    if (inner.w > 0 && inner.w < start.w) {
      SDL_SetWindowSize(host.window, inner.w, inner.h);
      SDL_PumpEvents();
      SDL_SetWindowPosition(host.window, usable.x + left + (usable.w - left - right - inner.w) / 2,
                            usable.y + top + (usable.h - top - bottom - inner.h) / 2);
    }
  }
  // The game ran full screen on its PC and never drew a pointer: none shows
  // over the window either.
  SDL_ShowCursor(SDL_DISABLE);
  // A controller already connected must be on the port before the program
  // asks which axes answer.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open_controller(i);
}

int64_t HostNowNs() {
  ensure_started();
  const uint64_t ticks = SDL_GetPerformanceCounter() - host.counter_start;
  return int64_t(ticks / host.counter_rate) * 1000000000LL +
         int64_t((ticks % host.counter_rate) * 1000000000ULL / host.counter_rate);
}

void HostIdleUntil(int64_t deadline_ns) {
  const int64_t wait = deadline_ns - HostNowNs();
  if (wait > 1500000) SDL_Delay(uint32_t(wait / 1000000) - 1);
  else if (wait > 0) SDL_Delay(0);
}

void HostPollEvents() {
  ensure_started();
  const int64_t now = HostNowNs();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        MachineRequestQuit();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const uint16_t code = SdlScancodeToSet1(ev.key.keysym.scancode);
        if (code == 0) break;
        const HostKeyAction action = host.full_screen_key.Filter(
            code, ev.type == SDL_KEYDOWN, (ev.key.keysym.mod & KMOD_ALT) != 0, ev.key.repeat != 0);
        if (action == HostKeyAction::kToggleFullScreen) toggle_full_screen();
        if (action != HostKeyAction::kPass) break;
        if (ev.type == SDL_KEYDOWN) KbcKeyDown(code, now);   // auto-repeat arrives as repeated make codes
        else if (code != kKbcPause) KbcKeyUp(code, now);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        open_controller(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        close_controller(ev.cdevice.which);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (ev.caxis.which == host.controller_id) controller_axis(ev.caxis.axis, ev.caxis.value);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (ev.cbutton.which == host.controller_id)
          controller_button(ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_WINDOWEVENT:
        // The window manager's close request. SDL makes it a quit only when
        // the closed window is the last one, and the board's hidden window
        // may be there too.
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE && host.window != nullptr &&
            ev.window.windowID == SDL_GetWindowID(host.window))
          MachineRequestQuit();
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) KbcReleaseAll(now);
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          show_texture();
        break;
      case SDL_RENDER_TARGETS_RESET:
        // The enlarged picture is lost: drawn again from the picture.
        show_texture();
        break;
      case SDL_RENDER_DEVICE_RESET:
        // The textures are lost: the machine presents the picture again at
        // its next poll, into new ones.
        drop_textures();
        VideoMarkScreenChanged();
        break;
      default:
        break;
    }
  }
  restore_board_context();
}

void HostPresent() {
  ensure_started();
  if (host.renderer == nullptr) return;
  int width = 0, height = 0;
  host.picture = false;
  if (MonitorScanOutSize(&width, &height)) {
    if (host.texture == nullptr || host.texture_w != width || host.texture_h != height) {
      if (host.texture) SDL_DestroyTexture(host.texture);
      host.texture = make_texture(SDL_TEXTUREACCESS_STREAMING, width, height, SDL_ScaleModeNearest);
      host.texture_w = width;
      host.texture_h = height;
    }
    // The picture goes straight into the texture's memory: no copy of it
    // is made on the way.
    void* pixels = nullptr;
    int pitch = 0;
    if (host.texture && SDL_LockTexture(host.texture, nullptr, &pixels, &pitch) == 0) {
      restore_board_context();   // the board's picture is read through its own context
      MonitorScanOutInto(static_cast<uint32_t*>(pixels), pitch / 4);
      SDL_UnlockTexture(host.texture);
      host.picture = true;
    }
  }
  show_texture();
}

// The window follows the machine's presents alone.
void HostFrameShown() {}

// The board's context lives on a hidden window of its own, so the shown window
// keeps its renderer; the board's pictures reach it through MonitorScanOut.
bool HostGlContextOpen() {
  ensure_started();
  if (!host.gl_tried) {
    host.gl_tried = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    host.gl_window = SDL_CreateWindow("Kelvarn board", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (host.gl_window != nullptr) host.gl_context = SDL_GL_CreateContext(host.gl_window);
    keep_gl_driver_loaded();
    if (host.gl_context == nullptr && host.gl_window != nullptr) {
      SDL_DestroyWindow(host.gl_window);
      host.gl_window = nullptr;
    }
  }
  return host.gl_context != nullptr && SDL_GL_MakeCurrent(host.gl_window, host.gl_context) == 0;
}

void HostGlContextClose() {
  if (host.gl_context != nullptr) SDL_GL_MakeCurrent(host.gl_window, nullptr);
}

void HostQueueAudio(const int16_t* samples, int frames, int rate) {
  ensure_started();
  open_audio(rate);
  if (host.audio == 0) return;
  // The conversion to the card's own pace runs outside the lock: the card's
  // thread waits only for the copies.
  SDL_LockAudioDevice(host.audio);
  const bool playing = host.audio_ring.Playing();
  const double level = host.audio_ring.CardLevel();
  SDL_UnlockAudioDevice(host.audio);
  const int32_t converted = host.audio_follower.Follow(samples, frames, playing, level);
  SDL_LockAudioDevice(host.audio);
  host.audio_ring.Write(host.audio_follower.Output(), converted);
  host.audio_written += converted;
  SDL_UnlockAudioDevice(host.audio);
}

SdlAudioRecord SdlHostAudio() {
  SdlAudioRecord record;
  record.open_tries = host.audio_open_tries;
  if (host.audio == 0) return record;
  SDL_LockAudioDevice(host.audio);
  record.taken = host.audio_taken;
  record.written = host.audio_written;
  record.depth = host.audio_ring.Depth();
  record.dropped = host.audio_ring.DroppedFrames() - host.audio_dropped_before;
  SDL_UnlockAudioDevice(host.audio);
  return record;
}

MachineTimeOfDay HostLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  MachineTimeOfDay t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hours = local.tm_hour;
  t.minutes = local.tm_min;
  t.seconds = local.tm_sec;
  return t;
}

void HostWriteError(const char* text) { std::fputs(text, stderr); }

void HostExit(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (host.audio != 0) SDL_CloseAudioDevice(host.audio);
  if (host.started) SDL_Quit();
  std::exit(code);
}
