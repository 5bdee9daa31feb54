// Face insertion: cull by clip codes and the screen cross product, cut at
// the near plane and the polygon clip bounds, and enter the 2D records.
// Culling by clip codes and the integer cross product comes before any
// floating-point work, and faces wholly inside skip the clipping passes.
#include <algorithm>

#include "accel/accel.h"
#include "kernel/world/level.h"
#include "render/draw_list.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"
#include "render/record_convert.h"

// Read by EnterTextured: faces of the near-clipping inserters keyed nearer than this get the
// perspective record.
int32_t perspective_threshold = kPerspectiveThresholdMedium;

namespace {

// View z is depth x 2^14, so q = 2^19 / depth: depth 1024 gives q = 512. Dividing u q by q gives u
// back.
constexpr float kPerspectiveScale = 8589934592.0f;   // 2^33

// kLargest keys a face by its farthest vertex (the room inserters), kMean by the average view z.
enum class DepthKey { kLargest, kMean };

// The face's vertices, or null when one of its indices names no vertex of
// the last projection pass.
template <int N>
bool FaceVertices(const int16_t* face, const ProjectedVertex* (&v)[N]) {
  for (int i = 0; i < N; ++i) {
    const int32_t index = face[i];
    if (index < 0 || index >= projected_vertex_count) return false;
    v[i] = &projected_vertices[index];
  }
  return true;
}

// (c - b) x (a - b) on the screen, in 64 bits; < 0 faces away.
inline int64_t ScreenCross(const ProjectedVertex& a, const ProjectedVertex& b, const ProjectedVertex& c) {
  // Screen positions reach ±32760, so the products can pass int32. A zero result, an edge-on face,
  // is not culled.
  return int64_t(c.screen_x - b.screen_x) * (a.screen_y - b.screen_y) -
         int64_t(a.screen_x - b.screen_x) * (c.screen_y - b.screen_y);
}

template <int N>
int32_t FaceKey(const ProjectedVertex* const (&v)[N], DepthKey mode) {
  if (mode == DepthKey::kLargest) {
    int32_t key = v[0]->view_z;
    for (int i = 1; i < N; ++i) key = std::max(key, v[i]->view_z);
    return key;
  }
  int64_t sum = 0;
  for (int i = 0; i < N; ++i) sum += v[i]->view_z;
  // The sum is formed in 64 bits; the division truncates.
  return int32_t(sum / N);
}

// The object texture a face names, or null when its page is not loaded.
const ObjectTexture* FaceTexture(int16_t number) {
  if (number < 0 || number >= kMaxObjectTextures) return nullptr;
  const ObjectTexture* tex = &object_textures[number];
  if (tex->page >= kMaxTexturePages || texture_pages[tex->page] == nullptr) return nullptr;
  return tex;
}

void EnterTextured(const ClipVertex* cv, int32_t n, const ObjectTexture& tex, int32_t key, bool may_use_perspective) {
  // A non-zero attribute selects the masked variant, one past each record type.
  const int16_t masked = tex.attribute != 0 ? 1 : 0;
  // The perspective record keeps q, u q and v q as floats for division along the span; the affine
  // record divides back to u and v at each vertex.
  if (may_use_perspective && key < perspective_threshold) {
    const int32_t words = 3 + n * kPerspectiveVertexWords;
    int16_t* rec = ReservePrimitive(words);
    // A null reservation means the draw list is full, and the face is dropped.
    if (rec == nullptr) return;
    rec[0] = int16_t(kPrimTexturedPerspective + masked);
    rec[1] = int16_t(tex.page);
    rec[2] = int16_t(n);
    int16_t* p = rec + 3;
    for (int32_t i = 0; i < n; ++i, p += kPerspectiveVertexWords) {
      p[0] = ToRecordWord(cv[i].x);
      p[1] = ToRecordWord(cv[i].y);
      p[2] = ToRecordWord(cv[i].shade);
      PutFloat(p + 3, cv[i].q);
      PutFloat(p + 5, cv[i].uq);
      PutFloat(p + 7, cv[i].vq);
    }
    CommitPrimitive(rec, words, key);
    return;
  }
  const int32_t words = 3 + n * kAffineVertexWords;
  int16_t* rec = ReservePrimitive(words);
  if (rec == nullptr) return;
  rec[0] = int16_t(kPrimTexturedAffine + masked);
  rec[1] = int16_t(tex.page);
  rec[2] = int16_t(n);
  int16_t* p = rec + 3;
  for (int32_t i = 0; i < n; ++i, p += kAffineVertexWords) {
    p[0] = ToRecordWord(cv[i].x);
    p[1] = ToRecordWord(cv[i].y);
    p[2] = ToRecordWord(cv[i].shade);
    p[3] = ToRecordTexCoord(cv[i].uq / cv[i].q);
    p[4] = ToRecordTexCoord(cv[i].vq / cv[i].q);
  }
  CommitPrimitive(rec, words, key);
}

// The six textured inserters. near_clip: faces crossing the near plane are
// cut (else dropped); perspective: faces nearer than the threshold may be
// perspective-correct (the same inserters).
template <int N>
const int16_t* InsertTexturedFaces(const int16_t* faces, int32_t count, bool near_clip, DepthKey mode) {
  // Each face takes N index words plus a texture word; the pointer advances for dropped faces as
  // well.
  for (int32_t f = 0; f < count; ++f, faces += N + 1) {
    const ProjectedVertex* v[N];
    if (!FaceVertices(faces, v)) continue;
    int32_t clip_and = 0xFFFF, clip_or = 0;
    for (int i = 0; i < N; ++i) {
      clip_and &= uint16_t(v[i]->clip);
      clip_or |= uint16_t(v[i]->clip);
    }
    // Every vertex lies beyond one same edge, so the face is wholly outside.
    if (clip_and != 0) continue;
    const ObjectTexture* tex = FaceTexture(faces[N]);
    if (tex == nullptr) continue;
    int32_t n;
    // Bit 15 is kClipNear. Without a near vertex every screen position exists, so facing uses the
    // integer cross product.
    if ((clip_or & 0x8000) == 0) {
      if (ScreenCross(*v[0], *v[1], *v[2]) < 0) continue;
      for (int i = 0; i < N; ++i) {
        const float q = kPerspectiveScale / float(v[i]->view_z);
        clip_buffer[i] = ClipVertex{float(v[i]->screen_x),        float(v[i]->screen_y),        q,
                                    float(tex->corners[i].u) * q, float(tex->corners[i].v) * q, float(v[i]->shade)};
      }
      // The passes against the polygon bounds run only when some vertex carries a clip bit.
      n = clip_or != 0 ? ClipTexturedPolygon(N, clip_buffer) : N;
    } else {
      // Near vertices have no screen position, so facing comes from the view-space triple product;
      // inserters without near_clip drop such faces.
      if (!near_clip || TripleProduct(*v[0], *v[1], *v[2]) != 1) continue;
      NearClipVertex in[N];
      for (int i = 0; i < N; ++i)
        in[i] = NearClipVertex{float(v[i]->view_x),      float(v[i]->view_y),   float(v[i]->view_z),
                               float(v[i]->screen_x),    float(v[i]->screen_y), float(tex->corners[i].u),
                               float(tex->corners[i].v), float(v[i]->shade)};
      // Fewer than 3 vertices in front of the plane yield 0.
      n = ClipNearPlane(N, in, clip_buffer);
      if (n != 0) n = ClipTexturedPolygon(n, clip_buffer);
    }
    if (n == 0) continue;
    // The key comes from the unclipped vertices.
    EnterTextured(clip_buffer, n, *tex, FaceKey(v, mode), near_clip);
  }
  return faces;
}

template <int N>
const int16_t* InsertFlatFaces(const int16_t* faces, int32_t count) {
  for (int32_t f = 0; f < count; ++f, faces += N + 1) {
    const ProjectedVertex* v[N];
    if (!FaceVertices(faces, v)) continue;
    int32_t clip_and = 0xFFFF, clip_or = 0;
    for (int i = 0; i < N; ++i) {
      clip_and &= uint16_t(v[i]->clip);
      clip_or |= uint16_t(v[i]->clip);
    }
    // Flat faces get no near-plane cut: a face reaching past it is dropped.
    if (clip_and != 0 || (clip_or & 0x8000) != 0) continue;
    if (ScreenCross(*v[0], *v[1], *v[2]) < 0) continue;
    ShadedClipVertex cv[kClipBufferSize];
    for (int i = 0; i < N; ++i)
      cv[i] = ShadedClipVertex{float(v[i]->screen_x), float(v[i]->screen_y), float(v[i]->shade)};
    const int32_t n = clip_or != 0 ? ClipShadedPolygon(N, cv) : N;
    if (n == 0) continue;
    // The low 8 bits of the last word are the palette colour.
    EnterShadedPolygon(cv, n, faces[N] & 255, FaceKey(v, DepthKey::kMean));
  }
  return faces;
}

// A negative count inserts nothing and returns the list pointer unchanged.
int32_t FaceCount(int32_t count) { return std::max(count, 0); }

}   // namespace

// Record: type, colour, count, then x, y and shade words per vertex; nothing is entered when the
// list is full.
void EnterShadedPolygon(const ShadedClipVertex* vertices, int32_t count, int32_t colour, int32_t key) {
  const int32_t words = 3 + count * kGouraudVertexWords;
  int16_t* rec = ReservePrimitive(words);
  if (rec == nullptr) return;
  rec[0] = kPrimGouraud;
  rec[1] = int16_t(colour);
  rec[2] = int16_t(count);
  int16_t* p = rec + 3;
  for (int32_t i = 0; i < count; ++i, p += kGouraudVertexWords) {
    p[0] = ToRecordWord(vertices[i].x);
    p[1] = ToRecordWord(vertices[i].y);
    p[2] = ToRecordWord(vertices[i].shade);
  }
  CommitPrimitive(rec, words, key);
}

const int16_t* InsertRoomTexturedQuads(const int16_t* faces, int32_t count) {
  // The accelerator gets the raw count, before FaceCount.
  if (accel_enabled) return AccelDrawTexturedQuads(faces, count);
  return InsertTexturedFaces<4>(faces, FaceCount(count), true, DepthKey::kLargest);
}

const int16_t* InsertRoomTexturedTris(const int16_t* faces, int32_t count) {
  if (accel_enabled) return AccelDrawTexturedTris(faces, count);
  return InsertTexturedFaces<3>(faces, FaceCount(count), true, DepthKey::kLargest);
}

const int16_t* InsertClippedTexturedQuads(const int16_t* faces, int32_t count) {
  if (accel_enabled) return AccelDrawTexturedQuads(faces, count);
  return InsertTexturedFaces<4>(faces, FaceCount(count), true, DepthKey::kMean);
}

const int16_t* InsertClippedTexturedTris(const int16_t* faces, int32_t count) {
  if (accel_enabled) return AccelDrawTexturedTris(faces, count);
  return InsertTexturedFaces<3>(faces, FaceCount(count), true, DepthKey::kMean);
}

const int16_t* InsertTexturedQuads(const int16_t* faces, int32_t count) {
  if (accel_enabled) return AccelDrawTexturedQuads(faces, count);
  return InsertTexturedFaces<4>(faces, FaceCount(count), false, DepthKey::kMean);
}

const int16_t* InsertTexturedTris(const int16_t* faces, int32_t count) {
  if (accel_enabled) return AccelDrawTexturedTris(faces, count);
  return InsertTexturedFaces<3>(faces, FaceCount(count), false, DepthKey::kMean);
}

const int16_t* InsertFlatQuads(const int16_t* faces, int32_t count) {
  if (accel_enabled) return AccelDrawFlatQuads(faces, count);
  return InsertFlatFaces<4>(faces, FaceCount(count));
}

const int16_t* InsertFlatTris(const int16_t* faces, int32_t count) {
  if (accel_enabled) return AccelDrawFlatTris(faces, count);
  return InsertFlatFaces<3>(faces, FaceCount(count));
}

void InsertDarkPolygon8(const ProjectedVertex* v, int32_t row) {
  // Clip bits are gathered before the accelerator test, which needs to know whether any is set.
  int32_t clip_and = 0xFFFF, clip_or = 0;
  for (int i = 0; i < 8; ++i) {
    clip_and &= uint16_t(v[i].clip);
    clip_or |= uint16_t(v[i].clip);
  }
  if (accel_enabled) {
    AccelDrawShadow(v, clip_or != 0 ? 1 : 0);
    return;
  }
  if (clip_and != 0 || (clip_or & 0x8000) != 0) return;
  if (ScreenCross(v[0], v[1], v[2]) < 0) return;
  int32_t key = 0;
  // Each depth is divided by 8 before summing so the total stays within int32; each term
  // truncates.
  for (int i = 0; i < 8; ++i) key += v[i].view_z / 8;
  FlatClipVertex cv[kClipBufferSize];
  for (int i = 0; i < 8; ++i) cv[i] = FlatClipVertex{float(v[i].screen_x), float(v[i].screen_y)};
  int32_t n = 8;
  // The polygon bounds become the whole window and stay so after return, replacing whatever bounds
  // were set before.
  if (clip_or != 0) {
    polygon_clip_left = 0.0f;
    polygon_clip_top = 0.0f;
    polygon_clip_right = float(window_max_x);
    polygon_clip_bottom = float(window_max_y);
    n = ClipFlatPolygon(8, cv);
    if (n == 0) return;
  }
  const int32_t words = 3 + n * kFlatVertexWords;
  int16_t* rec = ReservePrimitive(words);
  if (rec == nullptr) return;
  rec[0] = kPrimDarken;
  // Keeps the row within 0..31.
  rec[1] = int16_t(row & 31);
  rec[2] = int16_t(n);
  int16_t* p = rec + 3;
  for (int32_t i = 0; i < n; ++i, p += kFlatVertexWords) {
    p[0] = ToRecordWord(cv[i].x);
    p[1] = ToRecordWord(cv[i].y);
  }
  CommitPrimitive(rec, words, key);
}
