/*
 * Keeps the matrix stack, the view matrix and the blend stack that holds a second key frame's
 * matrices. SetViewFromCamera or SetViewLookAt writes the world-to-view matrix into entry 0 and
 * view_matrix and sends matrix_top back to entry 0; model code then pushes, rotates, translates
 * and pops entries above it. After BlendStart, each Blend routine changes matrix_top and then,
 * through OnBlendTop, blend_top. BlendTopMatrix or BlendTopTranslation then folds the blend top
 * into the top by blend_numerator / blend_denominator.
 */
#include "render/geometry/matrix.h"

#include <initializer_list>

#include "render/geometry/maths.h"
#include "render/geometry/view_window.h"

FixedMatrix matrix_stack[kMatrixStackSize];
FixedMatrix* matrix_top = &matrix_stack[0];
// Its translation column is the camera position in plain world units, which MatrixTranslateWorld
// subtracts from world positions.
FixedMatrix view_matrix;

FixedMatrix blend_stack[kBlendStackSize];
FixedMatrix* blend_top = &blend_stack[0];
// Set by BlendStart: the top moves numerator / denominator of the way toward the blend top; a
// denominator of 2 takes the mean and 0 leaves the blend out.
int32_t blend_numerator;
int32_t blend_denominator;

int32_t matrix_overflow;
int32_t blend_overflow;

namespace {

// Matrix elements are int32 but their products need not fit: sums are formed
// in 64 bits and wrapped back, which gives the 32-bit result wherever that
// result is representable.
inline int32_t Wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Product of two values with 14 fraction bits, kept at 14 fraction bits: 8192 (0.5) times 24576
// (1.5) gives 12288 (0.75).
inline int32_t Mul14(int32_t a, int32_t b) { return Wrap32((int64_t(a) * b) >> kFixedShift); }

// Post-multiplies by a rotation about x: only columns 1 and 2 of each row change, never the
// translation. An angle whose low 16 bits are 0 is a whole number of turns and is skipped.
void RotateX(FixedMatrix& mx, int32_t angle) {
  if ((angle & 0xFFFF) == 0) return;
  const int64_t s = Sine(angle), c = Cosine(angle);
  for (int r = 0; r < 12; r += 4) {
    const int64_t e1 = mx.m[r + 1], e2 = mx.m[r + 2];
    mx.m[r + 1] = Wrap32((c * e1 + s * e2) >> kFixedShift);
    mx.m[r + 2] = Wrap32((c * e2 - s * e1) >> kFixedShift);
  }
}

void RotateY(FixedMatrix& mx, int32_t angle) {
  if ((angle & 0xFFFF) == 0) return;
  const int64_t s = Sine(angle), c = Cosine(angle);
  for (int r = 0; r < 12; r += 4) {
    const int64_t e0 = mx.m[r], e2 = mx.m[r + 2];
    mx.m[r] = Wrap32((c * e0 - s * e2) >> kFixedShift);
    mx.m[r + 2] = Wrap32((s * e0 + c * e2) >> kFixedShift);
  }
}

void RotateZ(FixedMatrix& mx, int32_t angle) {
  if ((angle & 0xFFFF) == 0) return;
  const int64_t s = Sine(angle), c = Cosine(angle);
  for (int r = 0; r < 12; r += 4) {
    const int64_t e0 = mx.m[r], e1 = mx.m[r + 1];
    mx.m[r] = Wrap32((c * e0 + s * e1) >> kFixedShift);
    mx.m[r + 1] = Wrap32((c * e1 - s * e0) >> kFixedShift);
  }
}

// Each 10-bit field is shifted left 6 into 16-bit angle units, so 1024 steps make a turn: a field
// of 256 becomes 16384, a quarter turn.
void RotatePacked(FixedMatrix& mx, uint32_t packed) {
  RotateY(mx, int32_t(((packed >> 10) & 0x3FFu) << 6));
  RotateX(mx, int32_t(((packed >> 20) & 0x3FFu) << 6));
  RotateZ(mx, int32_t((packed & 0x3FFu) << 6));
}

// Rotation elements with 14 fraction bits times world units already give the translation's scale,
// world units x 16384, so no shift is needed. The far_z test reads each row's value after
// wrapping.
int32_t TranslateLocal(FixedMatrix& mx, int32_t x, int32_t y, int32_t z) {
  int32_t result = 1;
  for (int r = 0; r < 12; r += 4) {
    const int64_t t = int64_t(mx.m[r + 3]) + int64_t(mx.m[r]) * x + int64_t(mx.m[r + 1]) * y + int64_t(mx.m[r + 2]) * z;
    mx.m[r + 3] = Wrap32(t);
    const int64_t kept = mx.m[r + 3];
    if (kept > far_z || kept < -int64_t(far_z)) result = 0;
  }
  return result;
}

void IdentityRotation(FixedMatrix& mx) {
  mx.m[kM00] = kFixedOne;
  mx.m[kM01] = 0;
  mx.m[kM02] = 0;
  mx.m[kM10] = 0;
  mx.m[kM11] = kFixedOne;
  mx.m[kM12] = 0;
  mx.m[kM20] = 0;
  mx.m[kM21] = 0;
  mx.m[kM22] = kFixedOne;
}

// Next entry of a stack, or the same one (counted) when the stack is full.
template <int N>
FixedMatrix* PushEntry(FixedMatrix (&stack)[N], FixedMatrix* top, int32_t& overflow) {
  // With 40 entries and the top at entry 39, a push returns entry 39 and counts 1; the next pop
  // clears the count and stays at 39, and only the pop after that reaches 38. A top outside the
  // array comes back as the last entry.
  if (top >= &stack[N - 1] || top < &stack[0]) {
    ++overflow;
    return top >= &stack[0] && top <= &stack[N - 1] ? top : &stack[N - 1];
  }
  return top + 1;
}

// Undoes an outstanding counted push first, keeping the entry; otherwise moves down one, never
// below entry 0.
template <int N>
FixedMatrix* PopEntry(FixedMatrix (&stack)[N], FixedMatrix* top, int32_t& overflow) {
  if (overflow > 0) {
    --overflow;
    return top;
  }
  return top > &stack[0] ? top - 1 : &stack[0];
}

// Runs one matrix routine on the blend stack's top.
template <class F>
auto OnBlendTop(F&& f) {
  // Points matrix_top at the blend top so the Matrix routines act there; the Restore destructor
  // puts the old top back after f has run, also when f's value is returned.
  FixedMatrix* const saved = matrix_top;
  matrix_top = blend_top;
  struct Restore {
    FixedMatrix* saved;
    ~Restore() { matrix_top = saved; }
  } restore{saved};
  return f();
}

}   // namespace

// Row 2 is the forward direction, (0, 0, 16384) at yaw and pitch 0. The translation takes the
// camera position unscaled, and MatrixTopToBase then drops every pushed entry and overflow count.
void SetViewFromCamera(const Pose& camera) {
  const int32_t sp = Sine(camera.pitch), cp = Cosine(camera.pitch);
  const int32_t sy = Sine(camera.yaw), cy = Cosine(camera.yaw);
  const int32_t sr = Sine(camera.roll), cr = Cosine(camera.roll);
  const int32_t spsy = Mul14(sp, sy), spcy = Mul14(sp, cy);
  FixedMatrix v;
  v.m[kM00] = Mul14(spsy, sr) + Mul14(cy, cr);
  v.m[kM01] = Mul14(cp, sr);
  v.m[kM02] = Mul14(spcy, sr) - Mul14(sy, cr);
  v.m[kM03] = camera.x;
  v.m[kM10] = Mul14(spsy, cr) - Mul14(cy, sr);
  v.m[kM11] = Mul14(cp, cr);
  v.m[kM12] = Mul14(spcy, cr) + Mul14(sr, sy);
  v.m[kM13] = camera.y;
  v.m[kM20] = Mul14(cp, sy);
  v.m[kM21] = -sp;
  v.m[kM22] = Mul14(cp, cy);
  v.m[kM23] = camera.z;
  matrix_stack[0] = v;
  view_matrix = v;
  MatrixTopToBase();
}

void SetViewLookAt(int32_t from_x, int32_t from_y, int32_t from_z, int32_t to_x, int32_t to_y, int32_t to_z,
                   int16_t roll) {
  int16_t angles[2];
  VectorToAngles(Wrap32(int64_t(to_x) - from_x), Wrap32(int64_t(to_y) - from_y), Wrap32(int64_t(to_z) - from_z),
                 angles);
  Pose camera;
  camera.x = from_x;
  camera.y = from_y;
  camera.z = from_z;
  camera.yaw = angles[0];
  camera.pitch = angles[1];
  camera.roll = roll;
  SetViewFromCamera(camera);
}

void MatrixPush() {
  FixedMatrix* next = PushEntry(matrix_stack, matrix_top, matrix_overflow);
  *next = *matrix_top;
  matrix_top = next;
}

void MatrixPushIdentity() {
  matrix_top = PushEntry(matrix_stack, matrix_top, matrix_overflow);
  IdentityRotation(*matrix_top);
}

void MatrixPop() { matrix_top = PopEntry(matrix_stack, matrix_top, matrix_overflow); }

void MatrixIdentity() { IdentityRotation(*matrix_top); }
void MatrixRotateX(int32_t angle) { RotateX(*matrix_top, angle); }
void MatrixRotateY(int32_t angle) { RotateY(*matrix_top, angle); }
void MatrixRotateZ(int32_t angle) { RotateZ(*matrix_top, angle); }

// With top = top x R, model points meet the z rotation first, then x, then y.
void MatrixRotateYXZ(int32_t y_angle, int32_t x_angle, int32_t z_angle) {
  RotateY(*matrix_top, y_angle);
  RotateX(*matrix_top, x_angle);
  RotateZ(*matrix_top, z_angle);
}

void MatrixRotatePacked(uint32_t packed) { RotatePacked(*matrix_top, packed); }

int32_t MatrixTranslateLocal(int32_t x, int32_t y, int32_t z) { return TranslateLocal(*matrix_top, x, y, z); }

// Overwrites the translation. dx, dy and dz are world units from the camera, so rotation times
// them is already world units x 16384.
void MatrixTranslateWorld(int32_t x, int32_t y, int32_t z) {
  const int64_t dx = int64_t(x) - view_matrix.m[kM03];
  const int64_t dy = int64_t(y) - view_matrix.m[kM13];
  const int64_t dz = int64_t(z) - view_matrix.m[kM23];
  FixedMatrix& mx = *matrix_top;
  for (int r = 0; r < 12; r += 4) mx.m[r + 3] = Wrap32(mx.m[r] * dx + mx.m[r + 1] * dy + mx.m[r + 2] * dz);
}

// Must precede the other Blend routines: it empties the blend stack and seeds its entry 0 with the
// current top, so both frames start from one matrix.
void BlendStart(int32_t numerator, int32_t denominator) {
  blend_numerator = numerator;
  blend_denominator = denominator;
  blend_top = &blend_stack[0];
  blend_overflow = 0;
  *blend_top = *matrix_top;
}

void BlendPush() {
  MatrixPush();
  FixedMatrix* next = PushEntry(blend_stack, blend_top, blend_overflow);
  *next = *blend_top;
  blend_top = next;
}

void BlendPop() {
  MatrixPop();
  blend_top = PopEntry(blend_stack, blend_top, blend_overflow);
}

void BlendRotateX(int32_t angle) {
  RotateX(*matrix_top, angle);
  OnBlendTop([&] { MatrixRotateX(angle); });
}

void BlendRotateY(int32_t angle) {
  RotateY(*matrix_top, angle);
  OnBlendTop([&] { MatrixRotateY(angle); });
}

void BlendRotateZ(int32_t angle) {
  RotateZ(*matrix_top, angle);
  OnBlendTop([&] { MatrixRotateZ(angle); });
}

void BlendRotateYXZ(int32_t y_angle, int32_t x_angle, int32_t z_angle) {
  MatrixRotateYXZ(y_angle, x_angle, z_angle);
  OnBlendTop([&] { MatrixRotateYXZ(y_angle, x_angle, z_angle); });
}

// Returns the far_z result of the blend top; the top's own result is dropped.
int32_t BlendTranslateLocal(int32_t x, int32_t y, int32_t z) {
  MatrixTranslateLocal(x, y, z);
  return OnBlendTop([&] { return MatrixTranslateLocal(x, y, z); });
}

void BlendTranslatePair(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {
  MatrixTranslateLocal(x1, y1, z1);
  OnBlendTop([&] { MatrixTranslateLocal(x2, y2, z2); });
}

void BlendRotatePacked(uint32_t packed1, uint32_t packed2) {
  MatrixRotatePacked(packed1);
  OnBlendTop([&] { MatrixRotatePacked(packed2); });
}

// All twelve elements, translation included; division truncates toward zero. Numerator 1,
// denominator 3, top 300 and blend 0 give 300 + (-300 x 1 / 3) = 200; denominator 2, top 7 and
// blend 2 give 9 / 2 = 4.
void BlendTopMatrix() {
  FixedMatrix& top = *matrix_top;
  const FixedMatrix& blend = *blend_top;
  if (blend_denominator == 2) {
    for (int i = 0; i < 12; ++i) top.m[i] = Wrap32((int64_t(top.m[i]) + blend.m[i]) / 2);
    return;
  }
  if (blend_denominator == 0) return;
  for (int i = 0; i < 12; ++i) {
    const int64_t diff = int64_t(blend.m[i]) - top.m[i];
    top.m[i] = Wrap32(top.m[i] + diff * blend_numerator / blend_denominator);
  }
}

// Leaves the top unchanged when a push is outstanding or the top is entry 0 or 1. The rotation is
// copied before the denominator test, so a denominator of 0 still replaces it.
void BlendTopTranslation() {
  if (matrix_overflow != 0 || matrix_top - matrix_stack < 2) return;
  FixedMatrix& top = *matrix_top;
  const FixedMatrix& base = matrix_top[-2];
  for (int i : {kM00, kM01, kM02, kM10, kM11, kM12, kM20, kM21, kM22}) top.m[i] = base.m[i];
  if (blend_denominator == 0) return;
  const FixedMatrix& blend = *blend_top;
  for (int i : {kM03, kM13, kM23}) {
    if (blend_denominator == 2) {
      top.m[i] = Wrap32((int64_t(top.m[i]) + blend.m[i]) / 2);
    } else {
      const int64_t diff = int64_t(blend.m[i]) - top.m[i];
      top.m[i] = Wrap32(top.m[i] + diff * blend_numerator / blend_denominator);
    }
  }
}

void MatrixTopToBase() {
  matrix_top = &matrix_stack[0];
  matrix_overflow = 0;
}

void MatrixToProgramStart() {
  for (FixedMatrix& m : matrix_stack) m = FixedMatrix{};
  for (FixedMatrix& m : blend_stack) m = FixedMatrix{};
  view_matrix = FixedMatrix{};
  matrix_top = &matrix_stack[0];
  blend_top = &blend_stack[0];
  matrix_overflow = blend_overflow = 0;
  blend_numerator = blend_denominator = 0;
}
