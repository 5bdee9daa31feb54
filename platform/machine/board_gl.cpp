// The accelerator board drawn with OpenGL 3.3 core. Both colour buffers and
// the depth buffer are our own framebuffer objects, so the board behaves the
// same on a window's context and on a surfaceless one: a swap exchanges the
// two colour buffers, a front-buffer read reads the one that was shown last.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/machine/board.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"

namespace {

// Texture handles are indices into Board::textures, handed out in order; a slot is not reused
// until BoardTextureToProgramStart empties the whole table.
constexpr int32_t kMaxTextures = 256;
// The vertex buffer holds this many vertices, so BoardDrawPolygon draws a fan only from its first
// 64 vertices.
constexpr int32_t kMaxFanVertices = 64;

// Vertices arrive in board pixels with y running down. x over 0..640 and y over 0..480 map to clip
// space with y flipped, so x = 0 lands at 0.4375 / 320 - 1 ≈ -0.99863. Colour, 1/w and s/w, t/w
// pass through with noperspective so they vary linearly on the screen.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec3 a_colour;
layout(location = 2) in float a_oow;
layout(location = 3) in vec2 a_stw;
noperspective out vec3 v_colour_at_sample;
noperspective out float v_oow_at_sample;
noperspective out vec2 v_stw_at_sample;
void main() {
  v_colour_at_sample = a_colour;
  v_oow_at_sample = a_oow;
  v_stw_at_sample = a_stw;
  // Pixel (i, j) is painted when the polygon covers the point 1/16 right of
  // and below (i, j) (GL samples at window i + 0.5, so the screen is shifted
  // by 0.5 - 1/16). An edge on whole or half coordinates then never passes
  // through that point and no tie rule of the GL decides: a polygon from a
  // to b covers pixels a to b - 1 across and down, as the software
  // rasteriser's spans do, and the screen's rectangle (0, 0)-(640, 480)
  // every pixel. 1/16 lies on any GL's sub-pixel grid, so snapping cannot
  // bring an edge back onto the point. The fragment shader still takes
  // colours, texels and depth at (i, j) itself.
  gl_Position = vec4((a_pos.x + 0.4375) / 320.0 - 1.0, 1.0 - (a_pos.y + 0.4375) / 240.0, 0.0, 1.0);
}
)";

// Texels are fetched by hand: the page holds palette indices, so filtering
// has to happen after the palette look-up, and a chroma-keyed texel must not
// bleed its colour into its neighbours.
const char* const kFragmentShader = R"(#version 330 core
noperspective in vec3 v_colour_at_sample;
noperspective in float v_oow_at_sample;
noperspective in vec2 v_stw_at_sample;
uniform int u_combine;
uniform vec4 u_constant;
uniform int u_texture_kind;      // 0 none, 1 palettised, 2 direct colour
uniform usampler2D u_indices;
uniform sampler2D u_direct;
uniform sampler2D u_palette;
uniform int u_levels;
uniform bool u_bilinear;
uniform bool u_window_on;
uniform ivec4 u_window;          // left, top, right, bottom texels, ends in
uniform bool u_key_on;
uniform vec3 u_key;
uniform float u_bias;
out vec4 o_colour;

// The varyings at the pixel's own whole coordinates: GL interpolated them at
// the coverage point, 1/16 to the right and 1/16 below (window y runs up).
// They are linear on the screen, so the step back along their gradients is
// exact.
const vec2 kBack = vec2(-0.0625, 0.0625);
vec3 v_colour;
float v_oow;
vec2 v_stw;

vec4 fetch(ivec2 p, int level) {
  ivec2 size = u_texture_kind == 1 ? textureSize(u_indices, level) : textureSize(u_direct, level);
  p = clamp(p, ivec2(0), size - 1);
  vec3 c;
  if (u_texture_kind == 1) {
    uint index = texelFetch(u_indices, p, level).r;
    c = texelFetch(u_palette, ivec2(int(index), 0), 0).rgb;
  } else {
    c = texelFetch(u_direct, p, level).rgb;
  }
  bool keyed = u_key_on && all(lessThan(abs(c * 255.0 - u_key), vec3(0.5)));
  return keyed ? vec4(0.0) : vec4(c, 1.0);
}

vec4 sample_texture() {
  vec2 st = v_stw / v_oow;
  int level = 0;
  if (u_levels > 1 && !u_window_on) {
    float rho = max(length(dFdx(st)), length(dFdy(st)));
    level = int(clamp(floor(log2(max(rho, 1e-6)) + 0.5), 0.0, float(u_levels - 1)));
  }
  if (!u_bilinear) {
    ivec2 p = ivec2(floor(st));
    if (u_window_on) p = clamp(p, u_window.xy, u_window.zw);
    return fetch(p >> level, level);
  }
  st /= float(1 << level);
  vec2 p = st - 0.5;
  ivec2 i = ivec2(floor(p));
  vec2 f = p - floor(p);
  vec4 a = fetch(i, level), b = fetch(i + ivec2(1, 0), level);
  vec4 c = fetch(i + ivec2(0, 1), level), d = fetch(i + ivec2(1, 1), level);
  float wa = (1.0 - f.x) * (1.0 - f.y) * a.a, wb = f.x * (1.0 - f.y) * b.a;
  float wc = (1.0 - f.x) * f.y * c.a, wd = f.x * f.y * d.a;
  float cover = wa + wb + wc + wd;
  if (cover < 0.5) return vec4(0.0);
  return vec4((a.rgb * wa + b.rgb * wb + c.rgb * wc + d.rgb * wd) / cover, 1.0);
}

void main() {
  v_colour = v_colour_at_sample + dFdx(v_colour_at_sample) * kBack.x + dFdy(v_colour_at_sample) * kBack.y;
  v_oow = v_oow_at_sample + dFdx(v_oow_at_sample) * kBack.x + dFdy(v_oow_at_sample) * kBack.y;
  v_stw = v_stw_at_sample + dFdx(v_stw_at_sample) * kBack.x + dFdy(v_stw_at_sample) * kBack.y;
  vec3 iterated = clamp(v_colour, 0.0, 255.0) / 255.0;
  vec3 colour;
  if (u_combine == 1 || u_combine == 3) {
    colour = u_constant.rgb;
  } else if (u_combine == 6 && u_texture_kind != 0) {
    vec4 t = sample_texture();
    if (t.a == 0.0) discard;
    colour = t.rgb * iterated;
  } else {
    colour = iterated;
  }
  o_colour = vec4(colour, u_constant.a);
  // The w-buffer: log2(w) in 4096 steps an octave over 2^-16..2^16.
  float w = 1.0 / max(v_oow, 1e-12);
  float e = floor(log2(w));
  float steps = 4096.0 * (e + 16.0 + (w / exp2(e) - 1.0)) + u_bias;
  gl_FragDepth = clamp(steps / 131072.0, 0.0, 1.0);
}
)";

// One allocated texture: its GL name (0 in an empty slot), board format, level-0 size, level
// count, and the bytes charged against kBoardTextureMemory for all its levels.
struct Texture {
  GLuint name = 0;
  int32_t format = 0;
  int32_t width = 0, height = 0, levels = 0;
  int32_t bytes = 0;
};

// All board state, in one global. Texture units are fixed: 0 holds a palettised index texture, 1 a
// direct-colour texture, 2 the palette, and 3 is used for uploads.
struct Board {
  bool open = false;
  GLuint program = 0, vao = 0, vbo = 0;
  // Drawing goes into colour[back] through fbo[back], and colour[1 - back] is the buffer shown.
  // Both framebuffers share the one depth renderbuffer.
  GLuint colour[2] = {0, 0}, depth = 0, fbo[2] = {0, 0};
  // Either 0 or 1; BoardSwap flips it.
  int back = 0;
  GLuint palette = 0;
  Texture textures[kMaxTextures];
  int32_t texture_count = 0;
  int32_t memory_used = 0;
  // -1 means untextured. select_texture_units checks it against texture_count, so an out-of-range
  // or freed handle also draws untextured.
  int32_t source = -1;
  // While true, the monitor shows the VGA card's picture rather than the board's front buffer.
  bool pass_through = true;
  bool bilinear = true;
  float gamma = 1.0f;
  // These stay -1 until build_program fills them, and GL ignores glUniform calls on location -1.
  GLint u_combine = -1, u_constant = -1, u_texture_kind = -1, u_indices = -1, u_direct = -1, u_palette = -1,
        u_levels = -1, u_bilinear = -1, u_key_on = -1, u_key = -1, u_bias = -1, u_window_on = -1, u_window = -1;
  BoardCounters counters;
  // Scratch space for front-buffer reads, kept between scan-outs so each frame does not allocate
  // it again.
  std::vector<uint8_t> read_rows;
  float ramp_gamma = 0.0f;   // the gamma `ramp` was made for (0: none yet)
  // An 8-bit per-channel gamma table, applied at scan-out.
  uint8_t ramp[256] = {};
};

Board board;

// Returns the shader name, or 0 after writing the info log (at most 1023 characters) to the host's
// error output.
GLuint compile(GLenum kind, const char* text) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    HostWriteError("board: shader failed: ");
    HostWriteError(log);
    HostWriteError("\n");
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Both stages must compile before a program is made. The shaders are deleted right after linking,
// because the program keeps what it needs.
bool build_program() {
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vs == 0 || fs == 0) return false;
  board.program = glCreateProgram();
  glAttachShader(board.program, vs);
  glAttachShader(board.program, fs);
  glLinkProgram(board.program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(board.program, GL_LINK_STATUS, &ok);
  if (!ok) return false;
  // The program stays current from here on. Every glUniform call in this file writes to the
  // current program, so nothing else may replace it.
  glUseProgram(board.program);
  const auto at = [](const char* name) { return glGetUniformLocation(board.program, name); };
  board.u_combine = at("u_combine");
  board.u_constant = at("u_constant");
  board.u_texture_kind = at("u_texture_kind");
  board.u_indices = at("u_indices");
  board.u_direct = at("u_direct");
  board.u_palette = at("u_palette");
  board.u_levels = at("u_levels");
  board.u_bilinear = at("u_bilinear");
  board.u_key_on = at("u_key_on");
  board.u_key = at("u_key");
  board.u_bias = at("u_bias");
  board.u_window_on = at("u_window_on");
  board.u_window = at("u_window");
  // The sampler uniforms are tied to units 0, 1 and 2 once. select_texture_units and
  // BoardPaletteDownload bind their textures to those same units.
  glUniform1i(board.u_indices, 0);
  glUniform1i(board.u_direct, 1);
  glUniform1i(board.u_palette, 2);
  return true;
}

// Makes two RGBA8 colour textures and one 32-bit float depth buffer, each board-sized, plus a
// 256×1 palette left bound on unit 2 and one vertex buffer. The attribute layout matches the
// shader's locations 0..3 and the fields of BoardVertex.
void build_buffers() {
  glGenTextures(2, board.colour);
  glGenRenderbuffers(1, &board.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, board.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, kBoardWidth, kBoardHeight);
  glGenFramebuffers(2, board.fbo);
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, board.colour[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kBoardWidth, kBoardHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, board.fbo[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, board.colour[i], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, board.depth);
  }
  glGenTextures(1, &board.palette);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, board.palette);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glActiveTexture(GL_TEXTURE0);

  glGenVertexArrays(1, &board.vao);
  glBindVertexArray(board.vao);
  glGenBuffers(1, &board.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, board.vbo);
  // Storage is reserved once with no data; upload overwrites it from offset 0 on every draw.
  glBufferData(GL_ARRAY_BUFFER, sizeof(BoardVertex) * kMaxFanVertices, nullptr, GL_STREAM_DRAW);
  const GLsizei stride = sizeof(BoardVertex);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BoardVertex, x)));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BoardVertex, r)));
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BoardVertex, oow)));
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BoardVertex, sow)));
  for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
}

// Every draw and clear targets the back buffer, and the viewport is set again to the full board
// size.
void bind_back() {
  glBindFramebuffer(GL_FRAMEBUFFER, board.fbo[board.back]);
  glViewport(0, 0, kBoardWidth, kBoardHeight);
}

// Picks the shader's texture path from board.source. A palettised texture goes to unit 0 (kind 1),
// any other format to unit 1 (kind 2), and no valid texture gives kind 0 with one level, so
// combine 6 falls back to the iterated colour. Unit 0 is left active afterwards.
void select_texture_units() {
  const int32_t h = board.source;
  int kind = 0, levels = 1;
  if (h >= 0 && h < board.texture_count && board.textures[h].name != 0) {
    const Texture& t = board.textures[h];
    kind = t.format == kBoardTexturePalettised ? 1 : 2;
    levels = t.levels;
    glActiveTexture(kind == 1 ? GL_TEXTURE0 : GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glActiveTexture(GL_TEXTURE0);
  }
  glUniform1i(board.u_texture_kind, kind);
  glUniform1i(board.u_levels, levels);
}

// Writes count vertices at the start of the buffer; the caller keeps count at or below
// kMaxFanVertices.
void upload(const BoardVertex* v, int32_t count) {
  glBindBuffer(GL_ARRAY_BUFFER, board.vbo);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(BoardVertex) * size_t(count)), v);
}

// Reads the buffer not being drawn, the one the last swap put on show. A pack alignment of 1 makes
// each row exactly 4 × width bytes. GL returns the bottom row first, so callers flip the rows. The
// read binding then goes back to the back buffer.
void read_front_rgba(std::vector<uint8_t>& rows) {
  rows.resize(size_t(kBoardWidth) * kBoardHeight * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, board.fbo[1 - board.back]);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kBoardWidth, kBoardHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, board.fbo[board.back]);
}

}   // namespace

// A second call returns true at once. BoardOpen needs a host GL context and closes it again if the
// shaders fail. It then resets all state through the public setters and clears both buffers to
// black at depth 0xFFFF.
bool BoardOpen() {
  if (board.open) return true;
  if (!HostGlContextOpen()) return false;
  if (!build_program()) {
    HostGlContextClose();
    return false;
  }
  build_buffers();
  // open must be true before the setters below, since each one returns early while the board is
  // closed.
  board.open = true;
  board.back = 0;
  board.counters = BoardCounters{};
  board.texture_count = 0;
  board.memory_used = 0;
  board.source = -1;
  board.pass_through = true;
  board.gamma = 1.0f;
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  BoardConstantColour(0);
  BoardColourCombine(kBoardCombineIterated);
  BoardChromaKey(false, 0);
  BoardTextureFilter(true);
  BoardTexelWindowOff();
  BoardDepthBias(0);
  select_texture_units();
  // Each buffer is cleared by making it the back buffer in turn, because BoardClear draws into
  // fbo[back].
  for (int i = 0; i < 2; ++i) {
    board.back = i;
    BoardClear(0, 0, 0xFFFF);
  }
  board.back = 0;
  // The two clears above are taken back out of the count; the other counters were already zeroed.
  board.counters.clears = 0;
  bind_back();
  return true;
}

// Textures are freed first, then the buffers, the program and the context. The counters survive
// the reset to Board{} so they can still be read after closing.
void BoardClose() {
  if (!board.open) return;
  // This has to run while open is still true, because it returns early on a closed board.
  BoardTextureToProgramStart();
  glDeleteTextures(1, &board.palette);
  glDeleteTextures(2, board.colour);
  glDeleteRenderbuffers(1, &board.depth);
  glDeleteFramebuffers(2, board.fbo);
  glDeleteBuffers(1, &board.vbo);
  glDeleteVertexArrays(1, &board.vao);
  glDeleteProgram(board.program);
  HostGlContextClose();
  if (!board.pass_through) VideoMarkScreenChanged();   // the monitor has the VGA card again
  const BoardCounters kept = board.counters;
  board = Board{};
  board.counters = kept;
}

bool BoardIsOpen() { return board.open; }

void BoardDepthWriteMask(bool on) {
  if (board.open) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

// The level is added to the fragment's depth steps. One level is one of the 4096 steps per octave
// of w, which is 1/131072 of the depth range.
void BoardDepthBias(int32_t level) {
  if (board.open) glUniform1f(board.u_bias, float(level));
}

void BoardColourCombine(int32_t combine) {
  if (board.open) glUniform1i(board.u_combine, combine);
}

// The top byte is alpha. For example, 0x80FF0000 gives the uniform (1, 0, 0, 128/255 ≈ 0.502).
// That alpha becomes the output alpha, which BoardBlendHalf blends by.
void BoardConstantColour(uint32_t argb) {
  if (!board.open) return;
  glUniform4f(board.u_constant, float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
              float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
}

// Colour is mixed by the constant colour's alpha. The alpha channel is written with ONE, ZERO, so
// the framebuffer's alpha becomes the source alpha.
void BoardBlendHalf(bool on) {
  if (!board.open) return;
  if (on) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
  } else {
    glDisable(GL_BLEND);
  }
}

// The key is given in 0..255 units. The shader keys a texel when every channel lies within 0.5 of
// it, which means an exact match of the 8-bit values.
void BoardChromaKey(bool on, uint32_t rgb) {
  if (!board.open) return;
  glUniform1i(board.u_key_on, on ? 1 : 0);
  glUniform3f(board.u_key, float((rgb >> 16) & 0xFF), float((rgb >> 8) & 0xFF), float(rgb & 0xFF));
}

// The shader does the filtering itself; board.bilinear only records the setting.
void BoardTextureFilter(bool bilinear) {
  if (!board.open) return;
  board.bilinear = bilinear;
  glUniform1i(board.u_bilinear, bilinear ? 1 : 0);
}

// Bounds are inclusive texel coordinates. In the shader a window clamps the point-sampled lookups
// and holds the mip level at 0; the bilinear path does not read the bounds.
void BoardTexelWindow(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!board.open) return;
  glUniform1i(board.u_window_on, 1);
  glUniform4i(board.u_window, left, top, right, bottom);
}

void BoardTexelWindowOff() {
  if (board.open) glUniform1i(board.u_window_on, 0);
}

// Deletes every texture, gives back all texture memory and clears the source, which sets the
// shader's texture kind to 0.
void BoardTextureToProgramStart() {
  if (!board.open) return;
  for (int32_t i = 0; i < board.texture_count; ++i)
    if (board.textures[i].name != 0) glDeleteTextures(1, &board.textures[i].name);
  for (Texture& t : board.textures) t = Texture{};
  board.texture_count = 0;
  board.memory_used = 0;
  board.source = -1;
  select_texture_units();
}

// Returns the next handle, or -1 when the board is closed, the table is full, the format is
// unknown, a side is not a power of two from 1 to 256, or memory runs out. A mipmapped 64×16
// palettised texture has 7 levels, down to 1×1, and costs 1024+256+64+16+4+2+1 = 1367 bytes.
int32_t BoardTextureAlloc(int32_t format, int32_t width, int32_t height, bool mipmapped) {
  if (!board.open || board.texture_count >= kMaxTextures) return -1;
  if (format != kBoardTexturePalettised && format != kBoardTextureRgb565) return -1;
  const auto power_of_two = [](int32_t n) { return n >= 1 && n <= 256 && (n & (n - 1)) == 0; };
  if (!power_of_two(width) || !power_of_two(height)) return -1;
  const int32_t texel_bytes = format == kBoardTexturePalettised ? 1 : 2;
  int32_t levels = 1, bytes = width * height * texel_bytes;
  if (mipmapped)
    for (int32_t w = width, h = height; w > 1 || h > 1; ++levels) {
      w = std::max(1, w / 2);
      h = std::max(1, h / 2);
      bytes += w * h * texel_bytes;
    }
  // Memory is charged here and given back only by BoardTextureToProgramStart.
  if (board.memory_used + bytes > kBoardTextureMemory) return -1;
  Texture& t = board.textures[board.texture_count];
  t.format = format;
  t.width = width;
  t.height = height;
  t.levels = levels;
  t.bytes = bytes;
  glGenTextures(1, &t.name);
  glActiveTexture(GL_TEXTURE3);   // a unit the drawing never samples
  glBindTexture(GL_TEXTURE_2D, t.name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // Capping MAX_LEVEL at the allocated levels keeps the texture complete, which sampling from it
  // requires.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  for (int32_t l = 0, w = width, h = height; l < levels; ++l) {
    // Indices are stored as R8UI so the usampler reads them exactly. 565 texels are widened by GL
    // into RGB8.
    if (format == kBoardTexturePalettised)
      glTexImage2D(GL_TEXTURE_2D, l, GL_R8UI, w, h, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
    else glTexImage2D(GL_TEXTURE_2D, l, GL_RGB8, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  glActiveTexture(GL_TEXTURE0);
  board.memory_used += bytes;
  return board.texture_count++;
}

// Replaces one whole level. Its size is the level-0 size shifted down, with a floor of 1: level 5
// of 64×16 is 2×1. texels must hold w×h packed values, one byte each if palettised and otherwise
// one 16-bit 5-6-5 value each.
void BoardTextureDownload(int32_t handle, int32_t level, const void* texels) {
  if (!board.open || handle < 0 || handle >= board.texture_count || texels == nullptr) return;
  const Texture& t = board.textures[handle];
  if (level < 0 || level >= t.levels) return;
  const int32_t w = std::max(1, t.width >> level), h = std::max(1, t.height >> level);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, t.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (t.format == kBoardTexturePalettised)
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RED_INTEGER, GL_UNSIGNED_BYTE, texels);
  else glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
  glActiveTexture(GL_TEXTURE0);
  ++board.counters.downloads;
}

// Entries are 0xRRGGBB; the top byte is ignored and each palette alpha is set to 255.
void BoardPaletteDownload(const uint32_t (&rgb)[256]) {
  if (!board.open) return;
  uint8_t bytes[256 * 4];
  for (int i = 0; i < 256; ++i) {
    bytes[i * 4 + 0] = uint8_t(rgb[i] >> 16);
    bytes[i * 4 + 1] = uint8_t(rgb[i] >> 8);
    bytes[i * 4 + 2] = uint8_t(rgb[i]);
    bytes[i * 4 + 3] = 255;
  }
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, board.palette);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
  glActiveTexture(GL_TEXTURE0);
}

// The handle is not checked here; select_texture_units treats an invalid one as no texture. Every
// call is counted.
void BoardTextureSource(int32_t handle) {
  if (!board.open) return;
  board.source = handle;
  ++board.counters.texture_sources;
  select_texture_units();
}

// Fewer than 3 vertices draw nothing. The fan pivots on vertex 0.
void BoardDrawPolygon(const BoardVertex* vertices, int32_t count) {
  if (!board.open || vertices == nullptr || count < 3) return;
  count = std::min(count, kMaxFanVertices);
  upload(vertices, count);
  glDrawArrays(GL_TRIANGLE_FAN, 0, count);
  ++board.counters.polygons;
}

// After the line, a single point at b draws its end pixel.
void BoardDrawLine(const BoardVertex& a, const BoardVertex& b) {
  if (!board.open) return;
  const BoardVertex v[2] = {a, b};
  upload(v, 2);
  glDrawArrays(GL_LINES, 0, 2);
  // GL leaves a line's last pixel out; the board draws both ends.
  glDrawArrays(GL_POINTS, 1, 1);
  ++board.counters.lines;
}

// Clears the back buffer. glClear obeys the depth write mask, so the mask is forced on for the
// clear and then restored. A depth of 0xFFFF maps to 1.0, the far end, which any nearer fragment
// passes under GL_LESS.
void BoardClear(uint32_t rgb, uint8_t alpha, uint16_t depth) {
  if (!board.open) return;
  bind_back();
  GLboolean mask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  glDepthMask(GL_TRUE);
  glClearColor(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f,
               float(alpha) / 255.0f);
  glClearDepth(double(depth) / 65535.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDepthMask(mask);
  ++board.counters.clears;
}

// A swap only flips the buffer index after glFlush. The interval is recorded but not waited on.
// When the board feeds the monitor, the video side is told a new frame is ready.
void BoardSwap(int32_t interval) {
  if (!board.open) return;
  glFlush();
  board.back = 1 - board.back;
  bind_back();
  ++board.counters.swaps;
  board.counters.last_swap_interval = interval;
  if (!board.pass_through) {
    VideoMarkScreenChanged();
    MachineFrameShown();
  }
}

// A floor of 0.01 keeps 1/gamma in the ramp finite. The counters record the value even while the
// board is closed.
void BoardGamma(float gamma) {
  board.gamma = gamma > 0.01f ? gamma : 0.01f;
  board.counters.gamma = board.gamma;
  if (board.open && !board.pass_through) {
    VideoMarkScreenChanged();
    MachineFrameShown();
  }
}

void BoardFinish() {
  if (board.open) glFinish();
}

// Either direction changes what the monitor shows, so the video side is told, even while the board
// is closed.
void BoardPassThrough(bool on) {
  if (board.pass_through == on) return;
  board.pass_through = on;
  VideoMarkScreenChanged();
  MachineFrameShown();
}

bool BoardPassThroughOn() { return !board.open || board.pass_through; }

// rgb must hold kBoardWidth × kBoardHeight values. Rows are flipped to top-first, and each value
// is 0x00RRGGBB with no gamma applied.
bool BoardReadFront(uint32_t* rgb) {
  if (!board.open || rgb == nullptr) return false;
  read_front_rgba(board.read_rows);
  for (int y = 0; y < kBoardHeight; ++y) {
    const uint8_t* row = &board.read_rows[size_t(kBoardHeight - 1 - y) * kBoardWidth * 4];
    for (int x = 0; x < kBoardWidth; ++x)
      rgb[y * kBoardWidth + x] = (uint32_t(row[x * 4]) << 16) | (uint32_t(row[x * 4 + 1]) << 8) | row[x * 4 + 2];
  }
  return true;
}

bool MonitorScanOutSize(int* width, int* height) {
  if (BoardPassThroughOn()) return VideoScanOutSize(width, height);
  *width = kBoardWidth;
  *height = kBoardHeight;
  return true;
}

// pitch counts 32-bit pixels per row. The ramp maps i to round(255 × (i/255)^(1/gamma)): with
// gamma 2, i = 64 gives 255 × 0.50098 = 127.75, which rounds to 128. Alpha is forced to 0xFF.
void MonitorScanOutInto(uint32_t* pixels, int pitch) {
  if (BoardPassThroughOn()) {
    VideoScanOutInto(pixels, pitch);
    return;
  }
  // The gamma ramp is made again only when the gamma changed (a fade).
  if (board.ramp_gamma != board.gamma) {
    // ramp_gamma starts at 0 and gamma is never below 0.01, so the first scan-out always builds
    // the ramp.
    board.ramp_gamma = board.gamma;
    for (int i = 0; i < 256; ++i)
      board.ramp[i] = uint8_t(std::lround(255.0 * std::pow(double(i) / 255.0, 1.0 / double(board.gamma))));
  }
  const uint8_t* ramp = board.ramp;
  read_front_rgba(board.read_rows);
  for (int y = 0; y < kBoardHeight; ++y) {
    const uint8_t* row = &board.read_rows[size_t(kBoardHeight - 1 - y) * kBoardWidth * 4];
    uint32_t* dst = pixels + size_t(y) * size_t(pitch);
    for (int x = 0; x < kBoardWidth; ++x)
      dst[x] = 0xFF000000u | (uint32_t(ramp[row[x * 4]]) << 16) | (uint32_t(ramp[row[x * 4 + 1]]) << 8) |
               ramp[row[x * 4 + 2]];
  }
}

// The pixels are packed, so the pitch equals the width; out->pixels is resized to fit either
// source.
bool MonitorScanOut(ScanOut* out) {
  int width = 0, height = 0;
  if (!MonitorScanOutSize(&width, &height)) return false;
  out->width = width;
  out->height = height;
  out->pixels.resize(size_t(width) * size_t(height));
  MonitorScanOutInto(out->pixels.data(), width);
  return true;
}

const BoardCounters& BoardCountersNow() { return board.counters; }
