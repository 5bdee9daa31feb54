// The matrix stack of the renderer and the game logic, the world-to-view
// matrix, and the blend stack that draws a model between two key frames.
//
// Rotation elements carry 14 fraction bits; the translation column is in
// world units x 16384 (view_matrix: plain world units, the camera position).
// Each rotation is top = top x R, so the last rotation applied acts first on
// model points.
//
// Both stacks saturate instead of overflowing: a push at the last entry keeps
// working on that entry and is only counted, and the matching pop uncounts it,
// so pushes and pops stay paired and no memory outside the stacks is touched.
// Pop with MatrixPop / BlendPop, never by moving the pointers by hand.
#pragma once
#include <cstdint>

#include "render/geometry/maths_types.h"

constexpr int kMatrixStackSize = 40;
constexpr int kBlendStackSize = 32;

extern FixedMatrix matrix_stack[kMatrixStackSize];
extern FixedMatrix* matrix_top;
extern FixedMatrix view_matrix;

extern FixedMatrix blend_stack[kBlendStackSize];
extern FixedMatrix* blend_top;
extern int32_t blend_numerator;
extern int32_t blend_denominator;

// Pushes beyond the last entry still outstanding on each stack.
extern int32_t matrix_overflow;
extern int32_t blend_overflow;

// World-to-view matrix from a camera pose into matrix_stack[0] and
// view_matrix; matrix_top = entry 0.
void SetViewFromCamera(const Pose& camera);
void SetViewLookAt(int32_t from_x, int32_t from_y, int32_t from_z, int32_t to_x, int32_t to_y, int32_t to_z,
                   int16_t roll);

void MatrixPush();
// Next entry becomes the top with an identity rotation; its translation keeps
// whatever the entry held.
void MatrixPushIdentity();
void MatrixPop();
void MatrixIdentity();
void MatrixRotateX(int32_t angle);
void MatrixRotateY(int32_t angle);
void MatrixRotateZ(int32_t angle);
void MatrixRotateYXZ(int32_t y_angle, int32_t x_angle, int32_t z_angle);
// Key-frame rotation: y in bits 10-19, x in bits 20-29, z in bits 0-9, each
// field x 64 the angle.
void MatrixRotatePacked(uint32_t packed);
// T += R x (x, y, z). Returns 0 when afterwards a translation element lies
// beyond far_z in magnitude (the translation is changed all the same).
int32_t MatrixTranslateLocal(int32_t x, int32_t y, int32_t z);
// T = R x ((x, y, z) - camera position of view_matrix).
void MatrixTranslateWorld(int32_t x, int32_t y, int32_t z);

void BlendStart(int32_t numerator, int32_t denominator);
void BlendPush();
void BlendPop();
void BlendRotateX(int32_t angle);
void BlendRotateY(int32_t angle);
void BlendRotateZ(int32_t angle);
void BlendRotateYXZ(int32_t y_angle, int32_t x_angle, int32_t z_angle);
int32_t BlendTranslateLocal(int32_t x, int32_t y, int32_t z);
void BlendTranslatePair(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);
void BlendRotatePacked(uint32_t packed1, uint32_t packed2);
// Top = the blend of the top and the blend stack's top. A denominator of 0
// leaves the top as it is.
void BlendTopMatrix();
// Top's rotation = that of the matrix two entries below it (the item's own);
// its translation is blended with the blend stack's top as BlendTopMatrix does.
void BlendTopTranslation();

// matrix_top back to entry 0 with no outstanding overflow.
void MatrixTopToBase();
// Program-start values of both stacks and view_matrix.
void MatrixToProgramStart();
