#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/host/headless/headless.h"
#include "platform/machine/board.h"
#include "platform/machine/game_port.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/machine/video.h"

namespace {

constexpr int64_t kDefaultWatchdogNs = 600LL * 1000000000LL;

struct HeadlessState {
  int64_t now_ns = 0;
  int64_t watchdog_ns = kDefaultWatchdogNs;
  std::string error_text;
  std::vector<HeadlessFrame> frames;
  bool keep_picture = false;
  std::vector<uint32_t> last_picture;
  std::vector<uint32_t> frame_picture;   // the frame record's scan-out (its memory reused)
  uint32_t frame_generation = 0;         // the card's count when it was made
  bool frame_fresh = false;              // not yet handed to the window
  std::vector<HeadlessFrame> window_frames;
  std::vector<uint32_t> window_picture;
  void (*on_window_present)() = nullptr;
  std::vector<int16_t> audio;
  MachineTimeOfDay local_time;
  void (*on_present)() = nullptr;
  int64_t close_at_ns = -1;   // when the window's close button is pressed (-1: never)
};

HeadlessState& state() {
  static HeadlessState s;
  return s;
}

// The monitor's scan-out into `pixels`, sized to it (no allocation once it
// has held a picture this large), and its entry; a text screen is 0 x 0.
HeadlessFrame scan_out(std::vector<uint32_t>* pixels, int64_t now_ns) {
  int width = 0, height = 0;
  if (!MonitorScanOutSize(&width, &height)) {
    pixels->clear();
    return {0, 0, 0, now_ns};
  }
  pixels->resize(size_t(width) * size_t(height));
  MonitorScanOutInto(pixels->data(), width);
  return {width, height, HeadlessHashPixels(pixels->data(), pixels->size()), now_ns};
}

void move_clock_to(int64_t t) {
  HeadlessState& s = state();
  if (t > s.now_ns) s.now_ns = t;
  if (s.now_ns > s.watchdog_ns)
    throw HeadlessWatchdog("virtual time passed the watchdog limit: the program waits for ever");
}

}   // namespace

void HeadlessToProgramStart() {
  state() = HeadlessState{};
  MachineToProgramStart();
}

void HostToProgramStart() {
  HeadlessToProgramStart();
  HeadlessAllowGl(false);
}

void HeadlessAdvance(int64_t ns) {
  const int64_t end = state().now_ns + ns;
  for (;;) {
    MachinePoll();
    const int64_t next = std::min(KbcNextDueNs(), TimerNextDueNs());
    if (next > end) break;
    move_clock_to(next);
  }
  move_clock_to(end);
  MachinePoll();
}

void HeadlessWork(int64_t ns) { move_clock_to(state().now_ns + ns); }

void HeadlessSetWatchdog(int64_t limit_ns) { state().watchdog_ns = limit_ns; }
void HeadlessOnPresent(void (*hook)()) { state().on_present = hook; }
void HeadlessKeyDown(uint16_t code, int64_t at_ns) { KbcKeyDown(code, at_ns); }
void HeadlessKeyUp(uint16_t code, int64_t at_ns) { KbcKeyUp(code, at_ns); }
void HeadlessSetJoystick(int32_t ax, int32_t ay, int32_t bx, int32_t by, uint8_t buttons) {
  GamePortReading reading;
  const int32_t positions[4] = {ax, ay, bx, by};
  for (int i = 0; i < 4; ++i) reading.counts[i] = GamePortCountFromAxis(positions[i]);
  reading.buttons = uint8_t(buttons & 0x0F);
  GamePortSetReading(reading);
  GamePortPlugJoystick();
}

void HeadlessUnplugJoystick() { GamePortUnplugJoystick(); }

void HeadlessSetLocalTime(const MachineTimeOfDay& t) { state().local_time = t; }
void HeadlessCloseWindowAt(int64_t at_ns) { state().close_at_ns = at_ns; }
const std::string& HeadlessErrorText() { return state().error_text; }
const std::vector<HeadlessFrame>& HeadlessFrames() { return state().frames; }
void HeadlessKeepLastPicture(bool keep) { state().keep_picture = keep; }
const std::vector<uint32_t>& HeadlessLastPicture() { return state().last_picture; }
const std::vector<int16_t>& HeadlessAudio() { return state().audio; }
void HeadlessClearAudio() { state().audio.clear(); }
void HeadlessClearFrames() {
  state().frames.clear();
  state().frame_fresh = false;
  state().window_frames.clear();
}
const std::vector<HeadlessFrame>& HeadlessWindowFrames() { return state().window_frames; }
const std::vector<uint32_t>& HeadlessWindowPicture() { return state().window_picture; }
void HeadlessOnWindowPresent(void (*hook)()) { state().on_window_present = hook; }

uint64_t HeadlessHashPixels(const uint32_t* pixels, size_t count) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < count; ++i) {
    for (int b = 0; b < 4; ++b) {
      h ^= (pixels[i] >> (8 * b)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// --- the host seam ---

void HostStartup(const char*, int) {}
int64_t HostNowNs() { return state().now_ns; }
void HostIdleUntil(int64_t deadline_ns) { move_clock_to(deadline_ns); }
void HostPollEvents() {
  HeadlessState& s = state();
  if (s.close_at_ns < 0 || s.now_ns < s.close_at_ns) return;
  s.close_at_ns = -1;
  MachineRequestQuit();
}

// A finished frame is presented in the same moment as it is noted (see
// MachineFrameShown): the window then takes the frame's scan-out instead
// of making the same one again.
void HostPresent() {
  HeadlessState& s = state();
  if (s.frame_fresh && s.frame_generation == VideoScreenGeneration() && s.frames.back().at_ns == s.now_ns) {
    s.window_frames.push_back(s.frames.back());
    std::swap(s.window_picture, s.frame_picture);
  } else {
    s.window_frames.push_back(scan_out(&s.window_picture, s.now_ns));
  }
  s.frame_fresh = false;
  if (s.on_window_present) s.on_window_present();
}

void HostFrameShown() {
  HeadlessState& s = state();
  s.frames.push_back(scan_out(&s.frame_picture, s.now_ns));
  s.frame_generation = VideoScreenGeneration();
  s.frame_fresh = true;
  if (s.keep_picture && s.frames.back().width > 0) s.last_picture = s.frame_picture;
  if (s.on_present) s.on_present();
}

void HostQueueAudio(const int16_t* samples, int frames, int) {
  state().audio.insert(state().audio.end(), samples, samples + 2 * frames);
}

MachineTimeOfDay HostLocalTime() { return state().local_time; }

void HostWriteError(const char* text) { state().error_text += text; }

void HostExit(int code) { throw HeadlessExit{code, state().error_text}; }

// --- the accelerator board's context ---

namespace {

// The board's drawing context: OpenGL 3.3 core through EGL with no surface
// at all (the board renders into its own framebuffers). Mesa's software
// rasteriser runs it without a display. It lives in this file beside
// HostPresent, which reaches the board, so linking one brings the other.
struct GlState {
  bool allowed = false;
  bool tried = false;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
};

GlState gl;

EGLDisplay open_display() {
  const auto get_platform_display =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_platform_display != nullptr) {
    EGLDisplay d = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}

bool create_context() {
  gl.display = open_display();
  if (gl.display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API)) return false;
  const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  eglChooseConfig(gl.display, config_attributes, &config, 1, &configs);
  const EGLint context_attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  gl.context =
      eglCreateContext(gl.display, configs > 0 ? config : EGLConfig(nullptr), EGL_NO_CONTEXT, context_attributes);
  return gl.context != EGL_NO_CONTEXT;
}

}   // namespace

void HeadlessAllowGl(bool allowed) { gl.allowed = allowed; }

bool HostGlContextOpen() {
  if (!gl.allowed) return false;
  if (!gl.tried) {
    gl.tried = true;
    if (!create_context()) gl.context = EGL_NO_CONTEXT;
  }
  if (gl.context == EGL_NO_CONTEXT) return false;
  return eglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl.context) == EGL_TRUE;
}

// The context is kept for the next opening (tests open the board many times);
// only the current binding is dropped.
void HostGlContextClose() {
  if (gl.context != EGL_NO_CONTEXT) eglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
