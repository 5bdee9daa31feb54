// The matrix stack, the view matrix and the blend stack.
#include <gtest/gtest.h>

#include <cstring>

#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"

namespace {

// Resetting the matrix and view-window globals before each test puts matrix_top back on
// matrix_stack[0].
class MatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MatrixToProgramStart();
    ViewWindowToProgramStart();
  }

  // A top matrix with no zero or round elements, so that rotations show.
  static void FillTop() {
    const int32_t values[12] = {12345, -2345, 345, 1000000, -45, 16000, 999, -2000000, 777, 888, -9999, 33333333};
    // The twelve values fill a 3x4 matrix row by row, with the translation at indices 3, 7 and 11.
    // The ViewFromCameraAtRestIsIdentity array has the same layout.
    std::memcpy(matrix_top->m, values, sizeof values);
  }
};

// All twelve elements are compared bit for bit, so any difference from rounding fails the check.
bool SameMatrix(const FixedMatrix& a, const FixedMatrix& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

// Row two is the viewing direction at scale 16384. A yaw of 16384 turns it to +x, a yaw of -32768
// to -z, and a pitch of 16384 to -y. The camera position goes into the translation column
// unscaled. SetViewFromCamera leaves matrix_top on the base slot, holding a copy of view_matrix.
TEST_F(MatrixTest, ViewFromCameraRowTwoIsTheViewingDirection) {
  struct Case {
    int16_t pitch, yaw;
    int32_t row2[3];
  };
  const Case cases[] = {
      {0, 0, {0, 0, 16384}},
      {0, 16384, {16384, 0, 0}},
      {0, -32768, {0, 0, -16384}},
      {16384, 0, {0, -16384, 0}},
  };
  for (const Case& c : cases) {
    Pose camera;
    camera.x = 100;
    camera.y = -200;
    camera.z = 300;
    camera.pitch = c.pitch;
    camera.yaw = c.yaw;
    SetViewFromCamera(camera);
    EXPECT_EQ(matrix_top, &matrix_stack[0]);
    EXPECT_TRUE(SameMatrix(matrix_stack[0], view_matrix));
    EXPECT_EQ(view_matrix.m[kM20], c.row2[0]) << c.yaw;
    EXPECT_EQ(view_matrix.m[kM21], c.row2[1]) << c.pitch;
    EXPECT_EQ(view_matrix.m[kM22], c.row2[2]) << c.yaw;
    EXPECT_EQ(view_matrix.m[kM03], 100);
    EXPECT_EQ(view_matrix.m[kM13], -200);
    EXPECT_EQ(view_matrix.m[kM23], 300);
  }
}

TEST_F(MatrixTest, ViewFromCameraAtRestIsIdentity) {
  SetViewFromCamera(Pose{});
  const int32_t identity[12] = {16384, 0, 0, 0, 0, 16384, 0, 0, 0, 0, 16384, 0};
  EXPECT_EQ(std::memcmp(view_matrix.m, identity, sizeof identity), 0);
}

// The camera at (1000,0,1000) faces (3000,0,1000), which is 2000 units along +x. After the target
// is translated, its view z is 2000·16384 and its view x is 0. The push and pop keep the view
// matrix intact in the base slot.
TEST_F(MatrixTest, LookAtFacesTheTarget) {
  SetViewLookAt(1000, 0, 1000, 3000, 0, 1000, 0);   // along +x
  EXPECT_EQ(view_matrix.m[kM20], 16384);
  EXPECT_EQ(view_matrix.m[kM22], 0);
  // The target lands straight ahead at its distance.
  MatrixPush();
  MatrixTranslateWorld(3000, 0, 1000);
  EXPECT_EQ(matrix_top->m[kM23], 2000 * 16384);
  EXPECT_EQ(matrix_top->m[kM03], 0);
  MatrixPop();
}

// Zero, negative, whole and multiple turns all reduce to no rotation, as does a packed word whose
// fields are all zero. Every element must then stay unchanged bit for bit.
TEST_F(MatrixTest, RotationsByZeroOrWholeTurnsLeaveTheMatrixBitForBit) {
  FillTop();
  const FixedMatrix before = *matrix_top;
  for (int32_t angle : {0, 65536, -65536, 65536 * 5}) {
    MatrixRotateX(angle);
    MatrixRotateY(angle);
    MatrixRotateZ(angle);
    MatrixRotateYXZ(angle, angle, angle);
  }
  MatrixRotatePacked(0);
  EXPECT_TRUE(SameMatrix(*matrix_top, before));
}

TEST_F(MatrixTest, RotationsActOnModelPointsLastFirst) {
  // Starting from identity, each 90-degree rotation leaves exactly one pair of ±16384 off-diagonal
  // elements, which shows its sign convention.
  MatrixIdentity();
  // Rotating y by 90 degrees sends model +z to view +x.
  MatrixRotateY(16384);
  EXPECT_EQ(matrix_top->m[kM02], 16384);
  EXPECT_EQ(matrix_top->m[kM20], -16384);
  // About x by 90 degrees: e1' = e2, e2' = -e1 per row.
  MatrixIdentity();
  MatrixRotateX(16384);
  EXPECT_EQ(matrix_top->m[kM12], -16384);
  EXPECT_EQ(matrix_top->m[kM21], 16384);
  MatrixIdentity();
  MatrixRotateZ(16384);
  EXPECT_EQ(matrix_top->m[kM01], -16384);
  EXPECT_EQ(matrix_top->m[kM10], 16384);
}

// The packed word holds three 10-bit angles: z in bits 0-9, y in bits 10-19 and x in bits 20-29.
// Each is multiplied by 64 to give a 16-bit angle, so y = 100 becomes 6400. The result must equal
// MatrixRotateYXZ applied to the same starting matrix.
TEST_F(MatrixTest, PackedRotationIsYThenXThenZ) {
  const uint32_t y = 100, x = 200, z = 300;
  const uint32_t packed = (x << 20) | (y << 10) | z;
  FillTop();
  FixedMatrix expected;
  MatrixRotateYXZ(int32_t(y * 64), int32_t(x * 64), int32_t(z * 64));
  expected = *matrix_top;
  FillTop();
  MatrixRotatePacked(packed | 0xC0000000u);   // bits 30-31 are not part of any field
  EXPECT_TRUE(SameMatrix(*matrix_top, expected));
}

// far_z is held at matrix scale: a move of 20480 puts m23 exactly at far_z and returns 1. One unit
// more returns 0, but the 16384 is still added. An x move far enough negative also returns 0 and
// still stores its translation.
TEST_F(MatrixTest, TranslateLocalPastFarReturnsZeroButKeepsTheTranslation) {
  MatrixIdentity();
  matrix_top->m[kM23] = 0;
  EXPECT_EQ(MatrixTranslateLocal(0, 0, 20480), 1);   // exactly far_z
  EXPECT_EQ(matrix_top->m[kM23], far_z);
  EXPECT_EQ(MatrixTranslateLocal(0, 0, 1), 0);
  EXPECT_EQ(matrix_top->m[kM23], far_z + 16384);
  EXPECT_EQ(MatrixTranslateLocal(-40962, 0, 0), 0);   // x beyond -far_z
  EXPECT_EQ(matrix_top->m[kM03], -40962 * 16384);
}

// After a quarter turn about y, 100 units along model z add 100·16384 to view x and nothing to
// view z.
TEST_F(MatrixTest, TranslateLocalUsesTheRotation) {
  MatrixIdentity();
  matrix_top->m[kM03] = matrix_top->m[kM13] = matrix_top->m[kM23] = 0;
  MatrixRotateY(16384);
  MatrixTranslateLocal(0, 0, 100);   // model +z is view +x after the turn
  EXPECT_EQ(matrix_top->m[kM03], 100 * 16384);
  EXPECT_EQ(matrix_top->m[kM23], 0);
}

// The translation column is set to the world point minus the camera position, at scale 16384, and
// is not added to. So translating to the camera's own position gives zero.
TEST_F(MatrixTest, TranslateWorldSetsRelativeToTheCamera) {
  Pose camera;
  camera.x = 5000;
  camera.y = -1000;
  camera.z = 7000;
  SetViewFromCamera(camera);
  MatrixPush();
  MatrixTranslateWorld(5100, -1000, 7300);
  EXPECT_EQ(matrix_top->m[kM03], 100 * 16384);
  EXPECT_EQ(matrix_top->m[kM13], 0);
  EXPECT_EQ(matrix_top->m[kM23], 300 * 16384);
  MatrixTranslateWorld(5000, -1000, 7000);   // set, not added
  EXPECT_EQ(matrix_top->m[kM23], 0);
  MatrixPop();
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
}

// MatrixPush copies the top into the next slot. MatrixPushIdentity rewrites only the rotation part
// of the next slot, so the 55 planted in matrix_stack[2] survives.
TEST_F(MatrixTest, PushCopiesAndPushIdentityKeepsTheEntryTranslation) {
  FillTop();
  matrix_stack[1].m[kM03] = 77;
  MatrixPush();
  EXPECT_EQ(matrix_top, &matrix_stack[1]);
  EXPECT_TRUE(SameMatrix(matrix_stack[0], matrix_stack[1]));
  matrix_stack[2].m[kM13] = 55;
  MatrixPushIdentity();
  EXPECT_EQ(matrix_top->m[kM00], 16384);
  EXPECT_EQ(matrix_top->m[kM01], 0);
  EXPECT_EQ(matrix_top->m[kM13], 55);
  MatrixPop();
  MatrixPop();
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
}

// Pushes past the last slot keep matrix_top there and count the excess in matrix_overflow. Slot 0
// reaches the last slot after kMatrixStackSize-1 pushes, so 11 pushes are counted. Pops drain that
// count before moving, so pushes and pops stay paired. The blend stack saturates in the same way.
TEST_F(MatrixTest, OverfullStackSaturatesAndStaysPaired) {
  for (int i = 0; i < kMatrixStackSize + 10; ++i) MatrixPush();
  EXPECT_EQ(matrix_top, &matrix_stack[kMatrixStackSize - 1]);
  EXPECT_EQ(matrix_overflow, 11);
  for (int i = 0; i < kMatrixStackSize + 10; ++i) MatrixPop();
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
  EXPECT_EQ(matrix_overflow, 0);
  MatrixPop();   // one pop too many stays at the base
  EXPECT_EQ(matrix_top, &matrix_stack[0]);

  BlendStart(1, 2);
  for (int i = 0; i < kBlendStackSize + 3; ++i) BlendPush();
  EXPECT_EQ(blend_top, &blend_stack[kBlendStackSize - 1]);
  for (int i = 0; i < kBlendStackSize + 3; ++i) BlendPop();
  EXPECT_EQ(blend_top, &blend_stack[0]);
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
}

// Every case fits top + (blend - top)·num/den truncated toward zero. For example, 10 + 11/2 = 15,
// -10 + (-11)/2 = -15, 10 + (-10)/3 = 7 and -100 + 200·2/5 = -20. A numerator or denominator of
// zero leaves the top unchanged.
TEST_F(MatrixTest, BlendTopMatrix) {
  struct Case {
    int32_t num, den, top, blend, result;
  };
  const Case cases[] = {
      {1, 2, 10, 21, 15},
      {1, 2, -10, -21, -15},                        // halves truncate toward zero
      {1, 2, 2147483647, 2147483647, 2147483647},   // the sum does not overflow
      {1, 4, 0, 100, 25},
      {3, 4, 0, 100, 75},
      {1, 3, 10, 0, 7},
      {2, 5, -100, 100, -20},
      {0, 4, 123, 456, 123},
      {1, 0, 123, 456, 123},   // no denominator: unchanged
  };
  for (const Case& c : cases) {
    for (int32_t& e : matrix_top->m) e = c.top;
    BlendStart(c.num, c.den);
    for (int32_t& e : blend_top->m) e = c.blend;
    BlendTopMatrix();
    for (int i = 0; i < 12; ++i) ASSERT_EQ(matrix_top->m[i], c.result) << c.num << "/" << c.den;
  }
}

// BlendStart copies the top matrix into the blend top. Each Blend call applies its first arguments
// to the matrix stack and its second to the blend stack. In BlendRotatePacked, y fields 1 and 2
// become angles 64 and 128.
TEST_F(MatrixTest, BlendOperationsWorkOnBothStacks) {
  FillTop();
  BlendStart(1, 2);
  EXPECT_TRUE(SameMatrix(*blend_top, *matrix_top));
  BlendPush();
  EXPECT_EQ(matrix_top, &matrix_stack[1]);
  EXPECT_EQ(blend_top, &blend_stack[1]);
  BlendRotatePacked(1u << 10, 2u << 10);   // y by 64 on one, 128 on the other
  BlendTranslatePair(0, 0, 10, 0, 0, 20);
  FixedMatrix a = matrix_stack[0], b = matrix_stack[0];
  // Pointing matrix_top at a local copy lets the ordinary matrix calls build the expected result.
  // It is pointed back at matrix_stack[1] before the checks.
  matrix_top = &a;
  MatrixRotateY(64);
  MatrixTranslateLocal(0, 0, 10);
  matrix_top = &b;
  MatrixRotateY(128);
  MatrixTranslateLocal(0, 0, 20);
  matrix_top = &matrix_stack[1];
  EXPECT_TRUE(SameMatrix(matrix_stack[1], a));
  EXPECT_TRUE(SameMatrix(blend_stack[1], b));
  BlendRotateX(100);
  BlendRotateZ(200);
  BlendRotateYXZ(1, 2, 3);
  BlendTranslateLocal(4, 5, 6);
  EXPECT_EQ(matrix_top, &matrix_stack[1]);   // restored after each blend step
  BlendPop();
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
  EXPECT_EQ(blend_top, &blend_stack[0]);
}

}   // namespace
