// Accelerator drawing: the renderer's projected vertices and faces become
// the board's polygons at once (culled and clipped here, depth resolved by
// the board per pixel), plus sprites, lines, dark boxes, shadows, bolts and
// the paced buffer swap.
#include <algorithm>
#include <cstdint>

#include "accel/accel.h"
#include "accel/accel_clip.h"
#include "kernel/world/level.h"
#include "platform/machine/board.h"
#include "platform/machine/machine.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/geometry/water.h"

namespace {

constexpr uint32_t kHalfBlack = 0x7F000000u;
constexpr int32_t kShadowBias = -37;
// The clip window is the whole screen: its right and bottom edges are the
// far sides of the last column and line, which the board paints.
constexpr float kScreenRight = float(kBoardWidth), kScreenBottom = float(kBoardHeight);

float oow_of(float depth) { return depth > 0.0f ? 16384.0f / depth : 16384.0f; }

float brightness(float shade) { return (8192.0f - shade) / 32.0f; }

void tint(BoardVertex& v) {
  if (water_tint) {
    v.r *= 0.6f;
    v.g *= 0.7f;
  }
}

float texel_centre(uint16_t coordinate) { return float((coordinate & 0xFF00) + 127) / 256.0f; }

bool facing_away(const ProjectedVertex& a, const ProjectedVertex& b, const ProjectedVertex& c) {
  const int64_t cross = int64_t(c.screen_x - b.screen_x) * (a.screen_y - b.screen_y) -
                        int64_t(a.screen_x - b.screen_x) * (c.screen_y - b.screen_y);
  return cross < 0;
}

bool behind_near(const ProjectedVertex& p) { return (p.clip & kClipNear) != 0; }

BoardVertex textured_vertex(const ProjectedVertex& p, AccelUv uv) {
  BoardVertex v;
  v.x = float(p.screen_x);
  v.y = float(p.screen_y);
  v.r = v.g = v.b = brightness(float(p.shade));
  v.oow = oow_of(float(p.view_z));
  v.sow = texel_centre(uv.u) * v.oow;
  v.tow = texel_centre(uv.v) * v.oow;
  tint(v);
  return v;
}

// Selects a page's texture unless it is the one selected last; false when
// the page has none (the face is then left out).
bool select_page(int32_t page) {
  if (page < 0 || page >= kAccelPageSlots || accel_texture_handles[page] < 0) return false;
  if (page != accel_current_texture) {
    BoardTextureSource(accel_texture_handles[page]);
    accel_current_texture = page;
  }
  return true;
}

// Cuts the polygon at one edge: `inside` tells which side stays, `cut` the
// fraction along an edge where it crosses.
template <typename Inside, typename Cut>
int32_t clip_edge(int32_t count, const BoardVertex* in, BoardVertex* out, Inside inside, Cut cut) {
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    const BoardVertex& a = in[i];
    const BoardVertex& b = in[(i + 1) % count];
    const bool ia = inside(a), ib = inside(b);
    if (ia && n < kAccelClipVertices) out[n++] = a;
    if (ia != ib && n < kAccelClipVertices) {
      const float f = cut(a, b);
      BoardVertex v;
      v.x = a.x + (b.x - a.x) * f;
      v.y = a.y + (b.y - a.y) * f;
      v.r = a.r + (b.r - a.r) * f;
      v.g = a.g + (b.g - a.g) * f;
      v.b = a.b + (b.b - a.b) * f;
      v.oow = a.oow + (b.oow - a.oow) * f;
      v.sow = a.sow + (b.sow - a.sow) * f;
      v.tow = a.tow + (b.tow - a.tow) * f;
      out[n++] = v;
    }
  }
  return n;
}

int32_t clip_screen(int32_t count, BoardVertex* v) {
  if (count < 3) return 0;
  BoardVertex tmp[kAccelClipVertices];
  count = clip_edge(
      count, v, tmp, [](const BoardVertex& p) { return p.x >= 0.0f; },
      [](const BoardVertex& a, const BoardVertex& b) { return (0.0f - a.x) / (b.x - a.x); });
  count = clip_edge(
      count, tmp, v, [](const BoardVertex& p) { return p.x <= kScreenRight; },
      [](const BoardVertex& a, const BoardVertex& b) { return (kScreenRight - a.x) / (b.x - a.x); });
  count = clip_edge(
      count, v, tmp, [](const BoardVertex& p) { return p.y >= 0.0f; },
      [](const BoardVertex& a, const BoardVertex& b) { return (0.0f - a.y) / (b.y - a.y); });
  count = clip_edge(
      count, tmp, v, [](const BoardVertex& p) { return p.y <= kScreenBottom; },
      [](const BoardVertex& a, const BoardVertex& b) { return (kScreenBottom - a.y) / (b.y - a.y); });
  return count > 2 ? count : 0;
}

bool valid_index(int16_t i) { return i >= 0 && i < projected_vertex_count; }

// Face lists: n vertex indices then a colour or texture number per face.
template <int N, typename Draw>
const int16_t* each_face(const int16_t* faces, int32_t count, Draw draw) {
  for (int32_t f = 0; f < count; ++f, faces += N + 1) {
    bool ok = true;
    for (int k = 0; k < N; ++k) ok = ok && valid_index(faces[k]);
    if (ok) draw(faces);
  }
  return faces;
}

const ProjectedVertex& pv(int16_t i) { return projected_vertices[i]; }

void draw_textured_face(const int16_t* f, int n) {
  const uint16_t number = uint16_t(f[n]);
  if (number >= kMaxObjectTextures) return;
  const ObjectTexture& t = object_textures[number];
  const AccelUv uv[4] = {{t.corners[0].u, t.corners[0].v},
                         {t.corners[1].u, t.corners[1].v},
                         {t.corners[2].u, t.corners[2].v},
                         {t.corners[3].u, t.corners[3].v}};
  if (n == 4) AccelDrawTexturedQuad(pv(f[0]), pv(f[1]), pv(f[2]), pv(f[3]), t.page, uv[0], uv[1], uv[2], uv[3]);
  else AccelDrawTexturedTriangle(pv(f[0]), pv(f[1]), pv(f[2]), t.page, uv[0], uv[1], uv[2]);
}

// Blending with the constant colour's alpha: black at 127 halves what lies
// under it. The constant colour is set again each time, because a line
// leaves its own colour there.
void half_transparent(bool on) {
  if (on) BoardConstantColour(kHalfBlack);
  BoardBlendHalf(on);
}

}   // namespace

int32_t AccelClipPolygon(int32_t count, BoardVertex* vertices) { return clip_screen(count, vertices); }
int32_t AccelClipTexturedPolygon(int32_t count, BoardVertex* vertices) { return clip_screen(count, vertices); }

int32_t AccelClipNear(int32_t count, const AccelNearVertex* in, BoardVertex* out) {
  const float near = float(near_z);
  const auto convert = [](float x, float y, float z, float s, float t, float shade) {
    BoardVertex v;
    v.x = x;
    v.y = y;
    v.r = v.g = v.b = brightness(shade);
    v.oow = oow_of(z);
    v.sow = s * v.oow;
    v.tow = t * v.oow;
    tint(v);
    return v;
  };
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    const AccelNearVertex& a = in[i];
    const AccelNearVertex& b = in[(i + 1) % count];
    const bool ia = a.view_z >= near, ib = b.view_z >= near;
    if (ia && n < kAccelClipVertices) out[n++] = convert(a.screen_x, a.screen_y, a.view_z, a.s, a.t, a.shade);
    if (ia != ib && n < kAccelClipVertices) {
      const float f = (near - a.view_z) / (b.view_z - a.view_z);
      const float x = a.view_x + (b.view_x - a.view_x) * f;
      const float y = a.view_y + (b.view_y - a.view_y) * f;
      const float sx = float(window_centre_x) + x * float(focal_length) / near;
      const float sy = float(window_centre_y) + y * float(focal_length) / near;
      out[n++] = convert(sx, sy, near, a.s + (b.s - a.s) * f, a.t + (b.t - a.t) * f, a.shade + (b.shade - a.shade) * f);
    }
  }
  return n;
}

int32_t AccelSwapBuffers() {
  BoardSwap(1);
  // The ticks that came while the frame was made and shown count, as on the
  // software path.
  MachinePoll();
  int32_t ticks = tick_count - last_frame_tick;
  last_frame_tick = tick_count;
  while (ticks < 2) {
    while (tick_count == last_frame_tick) MachineIdle();
    last_frame_tick = tick_count;
    ++ticks;
  }
  // KEPT: the frame's ticks move the water through S_AdvanceAnimations
  // after the present, as on the software path, and only there.
  accel_current_texture = -1;
  return ticks;
}

void AccelClear() { BoardClear(0, 0, 0xFFFF); }

const int16_t* AccelDrawFlatQuads(const int16_t* faces, int32_t count) {
  BoardColourCombine(kBoardCombineIterated);
  return each_face<4>(faces, count, [](const int16_t* f) {
    AccelDrawFlatTriangle(pv(f[0]), pv(f[1]), pv(f[2]), f[4]);
    AccelDrawFlatTriangle(pv(f[2]), pv(f[3]), pv(f[0]), f[4]);
  });
}

const int16_t* AccelDrawFlatTris(const int16_t* faces, int32_t count) {
  BoardColourCombine(kBoardCombineIterated);
  return each_face<3>(faces, count,
                      [](const int16_t* f) { AccelDrawFlatTriangle(pv(f[0]), pv(f[1]), pv(f[2]), f[3]); });
}

const int16_t* AccelDrawTexturedQuads(const int16_t* faces, int32_t count) {
  BoardColourCombine(kBoardCombineTextureIterated);
  return each_face<4>(faces, count, [](const int16_t* f) { draw_textured_face(f, 4); });
}

const int16_t* AccelDrawTexturedTris(const int16_t* faces, int32_t count) {
  BoardColourCombine(kBoardCombineTextureIterated);
  return each_face<3>(faces, count, [](const int16_t* f) { draw_textured_face(f, 3); });
}

void AccelDrawFlatTriangle(const ProjectedVertex& p1, const ProjectedVertex& p2, const ProjectedVertex& p3,
                           int32_t colour) {
  if ((p1.clip & p2.clip & p3.clip) != 0) return;
  if (behind_near(p1) || behind_near(p2) || behind_near(p3)) return;
  if (facing_away(p1, p2, p3)) return;
  const uint8_t* c = &level_palette[(colour & 0xFF) * 3];
  float red = float(c[0] & 63), green = float(c[1] & 63), blue = float(c[2] & 63);
  if (water_tint) {
    red *= 0.6f;
    green *= 0.7f;
  }
  BoardVertex v[kAccelClipVertices];
  const ProjectedVertex* p[3] = {&p1, &p2, &p3};
  int16_t clip_or = 0;
  for (int i = 0; i < 3; ++i) {
    const float scale = (8192.0f - float(p[i]->shade)) / 2048.0f;
    v[i] = BoardVertex{float(p[i]->screen_x), float(p[i]->screen_y),       red * scale, green * scale,
                       blue * scale,          oow_of(float(p[i]->view_z)), 0.0f,        0.0f};
    clip_or = int16_t(clip_or | p[i]->clip);
  }
  int32_t n = 3;
  if (clip_or != 0) n = AccelClipPolygon(3, v);
  if (n > 2) BoardDrawPolygon(v, n);
}

void AccelDrawTexturedTriangle(const ProjectedVertex& p1, const ProjectedVertex& p2, const ProjectedVertex& p3,
                               int32_t page, AccelUv uv1, AccelUv uv2, AccelUv uv3) {
  if ((p1.clip & p2.clip & p3.clip) != 0) return;
  BoardVertex v[kAccelClipVertices];
  int32_t n = 3;
  if (behind_near(p1) || behind_near(p2) || behind_near(p3)) {
    if (!TripleProduct(p1, p2, p3)) return;
    const ProjectedVertex* p[3] = {&p1, &p2, &p3};
    const AccelUv uv[3] = {uv1, uv2, uv3};
    AccelNearVertex in[3];
    for (int i = 0; i < 3; ++i)
      in[i] =
          AccelNearVertex{float(p[i]->view_x),   float(p[i]->view_y),   float(p[i]->view_z),   float(p[i]->screen_x),
                          float(p[i]->screen_y), texel_centre(uv[i].u), texel_centre(uv[i].v), float(p[i]->shade)};
    n = AccelClipNear(3, in, v);
    n = AccelClipTexturedPolygon(n, v);
  } else {
    if (facing_away(p1, p2, p3)) return;
    v[0] = textured_vertex(p1, uv1);
    v[1] = textured_vertex(p2, uv2);
    v[2] = textured_vertex(p3, uv3);
    if ((p1.clip | p2.clip | p3.clip) != 0) n = AccelClipTexturedPolygon(3, v);
  }
  if (n < 3 || !select_page(page)) return;
  BoardDrawPolygon(v, n);
}

void AccelDrawTexturedQuad(const ProjectedVertex& p1, const ProjectedVertex& p2, const ProjectedVertex& p3,
                           const ProjectedVertex& p4, int32_t page, AccelUv uv1, AccelUv uv2, AccelUv uv3,
                           AccelUv uv4) {
  if ((p1.clip & p2.clip & p3.clip & p4.clip) != 0) return;
  const bool near = behind_near(p1) || behind_near(p2) || behind_near(p3) || behind_near(p4);
  if (near) {
    if (!TripleProduct(p1, p2, p3)) return;
  } else if (facing_away(p1, p2, p3)) {
    return;
  }
  if (near || (p1.clip | p2.clip | p3.clip | p4.clip) != 0) {
    AccelDrawTexturedTriangle(p1, p2, p3, page, uv1, uv2, uv3);
    AccelDrawTexturedTriangle(p3, p4, p1, page, uv3, uv4, uv1);
    return;
  }
  const BoardVertex v[4] = {textured_vertex(p1, uv1), textured_vertex(p2, uv2), textured_vertex(p3, uv3),
                            textured_vertex(p4, uv4)};
  if (!select_page(page)) return;
  BoardDrawPolygon(v, 4);
}

void AccelDrawSprite(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t depth, int32_t sprite, int32_t shade) {
  if (sprite < 0 || sprite >= kMaxSpriteTextures) return;
  const SpriteTexture& st = sprite_textures[sprite];
  const float light = float(8192 - shade) * 0.03125f;
  const float oow = oow_of(float(depth));
  // Pixel x1 + k shows texel u + 0.5 + k x width / n (n = x2 - x1; the
  // board takes each pixel at its upper-left corner), and likewise down, so
  // the first pixel takes the first texel at its centre. Those places are
  // whole multiples of 1 / 2n, and many fall exactly on a texel's edge (9
  // texels in 4 pixels: 0.5 + 2 x 2.25 = 5.0), where the GL's float
  // interpolation may land a hair short and take the texel before. A
  // quarter of that step added at both ends keeps every place on the side
  // it has in whole numbers, with room for any GL's rounding.
  const int32_t n = std::max(x2 - x1, 1), m = std::max(y2 - y1, 1);
  const float s0 = float(st.u) + 0.5f + 0.25f / float(n), t0 = float(st.v) + 0.5f + 0.25f / float(m);
  const float s1 = s0 + float(st.width) / 256.0f, t1 = t0 + float(st.height) / 256.0f;
  const float left = float(x1), right = float(x2);
  const float top = float(y1), bottom = float(y2);
  BoardVertex v[kAccelClipVertices] = {{left, top, light, light, light, oow, s0 * oow, t0 * oow},
                                       {right, top, light, light, light, oow, s1 * oow, t0 * oow},
                                       {right, bottom, light, light, light, oow, s1 * oow, t1 * oow},
                                       {left, bottom, light, light, light, oow, s0 * oow, t1 * oow}};
  int32_t count = 4;
  if (x1 < 0 || y1 < 0 || x2 > window_width || y2 > window_height) count = AccelClipTexturedPolygon(4, v);
  if (count < 3) return;
  BoardColourCombine(kBoardCombineTextureIterated);
  if (!select_page(st.page)) return;
  // The one place where the draw leaves that placing: from twice its size
  // up, a sprite's last pixels would take the texel beyond its edge
  // (u + 0.5 + (n - 1) x width / n reaches u + width once n >= 2 x width)
  // and show a strip of whatever lies next to it on the page. The fetches
  // are held to the sprite's own texels instead, so it stops at its own
  // last texel, as the software raster's sprites do. Held so, they come
  // from the page's largest level even when it is mipmapped: a smaller
  // level mixes a shrunk sprite's texels with its neighbours', and a text
  // drawn at half width would lose its strokes.
  const int32_t last_u = st.u + std::max((int32_t(st.width) - 1) >> 8, 0);
  const int32_t last_v = st.v + std::max((int32_t(st.height) - 1) >> 8, 0);
  BoardTexelWindow(st.u, st.v, last_u, last_v);
  BoardTextureFilter(false);
  BoardDrawPolygon(v, count);
  BoardTextureFilter(true);
  BoardTexelWindowOff();
}

void AccelDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t depth, int32_t colour) {
  const float oow = oow_of(float(depth));
  const uint8_t* c = &level_palette[(colour & 0xFF) * 3];
  BoardConstantColour((uint32_t(c[0] & 63) << 18) | (uint32_t(c[1] & 63) << 10) | (uint32_t(c[2] & 63) << 2));
  BoardColourCombine(kBoardCombineConstantFlat);
  BoardDepthWriteMask(false);
  BoardDrawLine(BoardVertex{float(x1), float(y1), 0, 0, 0, oow, 0, 0},
                BoardVertex{float(x2), float(y2), 0, 0, 0, oow, 0, 0});
  BoardDepthWriteMask(true);
}

void AccelDrawDarkRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t depth) {
  const float oow = oow_of(float(depth));
  const BoardVertex v[4] = {{float(x1), float(y1), 0, 0, 0, oow, 0, 0},
                            {float(x2), float(y1), 0, 0, 0, oow, 0, 0},
                            {float(x2), float(y2), 0, 0, 0, oow, 0, 0},
                            {float(x1), float(y2), 0, 0, 0, oow, 0, 0}};
  BoardColourCombine(kBoardCombineConstant);
  half_transparent(true);
  BoardDepthWriteMask(false);
  BoardDrawPolygon(v, 4);
  BoardDepthWriteMask(true);
  half_transparent(false);
}

void AccelDrawShadow(const ProjectedVertex* vertices, int32_t clip) {
  if (vertices == nullptr) return;
  BoardVertex v[kAccelClipVertices];
  for (int i = 0; i < 8; ++i) {
    // A vertex nearer than the near plane has no screen position to use.
    if (behind_near(vertices[i])) return;
    v[i] = BoardVertex{
        float(vertices[i].screen_x), float(vertices[i].screen_y), 0, 0, 0, oow_of(float(vertices[i].view_z)), 0, 0};
  }
  int32_t n = 8;
  if (clip) n = AccelClipPolygon(8, v);
  if (n < 3) return;
  BoardDepthBias(kShadowBias);
  BoardColourCombine(kBoardCombineConstant);
  half_transparent(true);
  BoardDepthWriteMask(false);
  BoardDrawPolygon(v, n);
  BoardDepthWriteMask(true);
  half_transparent(false);
  BoardDepthBias(0);
}

void AccelDrawBoltSegment(int32_t x1, int32_t y1, int32_t z1, int32_t width1, int32_t x2, int32_t y2, int32_t z2,
                          int32_t width2) {
  const float o1 = oow_of(float(z1)), o2 = oow_of(float(z2));
  const auto blue = [](float x, float y, float oow) { return BoardVertex{x, y, 0, 0, 255, oow, 0, 0}; };
  const auto white = [](float x, float y, float oow) { return BoardVertex{x, y, 255, 255, 255, oow, 0, 0}; };
  const float fx1 = float(x1), fy1 = float(y1), fx2 = float(x2), fy2 = float(y2);
  const float m1 = fx1 + float(width1 / 2), m2 = fx2 + float(width2 / 2);
  BoardColourCombine(kBoardCombineIterated);
  half_transparent(true);
  BoardVertex left[kAccelClipVertices] = {blue(fx1, fy1, o1), white(m1, fy1, o1), white(m2, fy2, o2),
                                          blue(fx2, fy2, o2)};
  BoardVertex right[kAccelClipVertices] = {white(m1, fy1, o1), blue(fx1 + float(width1), fy1, o1),
                                           blue(fx2 + float(width2), fy2, o2), white(m2, fy2, o2)};
  int32_t n = AccelClipPolygon(4, left);
  if (n > 2) BoardDrawPolygon(left, n);
  n = AccelClipPolygon(4, right);
  if (n > 2) BoardDrawPolygon(right, n);
  half_transparent(false);
}
