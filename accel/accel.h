// The 3D accelerator layer: every drawing path tests accel_enabled.
#pragma once
#include <cstdint>

extern int32_t accel_enabled;

// Opens the board when there is one; leaves accel_enabled clear otherwise.
int32_t AccelInit();
void AccelShutdown();

// Pushes the depth of what is drawn next toward the viewer by `bias` (items
// standing on a room's faces must not sink into them); 0 ends it.
void AccelSetDepthBias(int32_t bias);

// Drawing that the renderer's insertion routines hand over while
// accel_enabled is set: each draws at once, depth-buffered, instead of
// entering the draw list. The face-list routines take the faces after the
// list's count word and return the position after the last face.
struct ProjectedVertex;
const int16_t* AccelDrawTexturedQuads(const int16_t* faces, int32_t count);
const int16_t* AccelDrawTexturedTris(const int16_t* faces, int32_t count);
const int16_t* AccelDrawFlatQuads(const int16_t* faces, int32_t count);
const int16_t* AccelDrawFlatTris(const int16_t* faces, int32_t count);
void AccelDrawSprite(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t depth, int32_t sprite,
                     int32_t shade);
void AccelDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t depth, int32_t colour);
// The eight projected vertices of a shadow; clip is 1 when any has a clip code.
void AccelDrawShadow(const ProjectedVertex* vertices, int32_t clip);

// The detail level the settings file asked for, taken by the texture loader
// (0 normal, 1 mipmapped textures).
extern int32_t accel_detail_loaded;

// Switches the monitor back to the VGA output (movies play on the VGA card).
void AccelShowVga();

// Frame pacing and the swap (the ticks the frame took, at least 2), the clear
// of the board's buffers, its first picture of a level and its fade to black.
int32_t AccelSwapBuffers();
void AccelClear();
void AccelShowOutput();
void AccelFadeOut();
// A lightning segment in screen terms: each end's x, y, view depth and width.
void AccelDrawBoltSegment(int32_t x1, int32_t y1, int32_t z1, int32_t width1, int32_t x2, int32_t y2,
                          int32_t z2, int32_t width2);
