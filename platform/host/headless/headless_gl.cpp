// The headless host's drawing context for the accelerator board: OpenGL 3.3
// core through EGL with no surface at all (the board renders into its own
// framebuffers). Mesa's software rasteriser runs it without a display.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/host/headless/headless.h"
#include "platform/machine/host.h"

namespace {

struct GlState {
  bool allowed = true;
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
  const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                       EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  gl.context = eglCreateContext(gl.display, configs > 0 ? config : EGLConfig(nullptr), EGL_NO_CONTEXT,
                                context_attributes);
  return gl.context != EGL_NO_CONTEXT;
}

}  // namespace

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
