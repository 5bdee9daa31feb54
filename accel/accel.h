// The 3D accelerator layer: every drawing path tests accel_enabled. The board
// itself is the machine's (platform/machine/board.h); this layer turns the
// renderer's vertices, faces, sprites and screen primitives into the board's
// polygons and lines, and keeps its textures, palette, menu backgrounds,
// gamma and frame pacing.
#pragma once
#include <cstdint>

#include "platform/program_variant.h"

// accel_enabled and AccelActive() are with the program variant
// (platform/program_variant.h), so that the layers below this one can test
// them too.

// Texture slots: the level's pages first, then the six tiles of the title
// picture, then the screen grab behind menus.
constexpr int32_t kAccelPageSlots = 32;
constexpr int32_t kAccelPictureSlot = kAccelPageSlots;   // six tiles
constexpr int32_t kAccelGrabSlot = kAccelPictureSlot + 6;
constexpr int32_t kAccelSlotCount = kAccelGrabSlot + 1;
extern int32_t accel_texture_handles[kAccelSlotCount];   // -1 = none
extern int32_t accel_page_count;
extern int32_t accel_current_texture;   // slot selected last, -1 none
extern uint32_t accel_palette[256];     // 0x00RRGGBB, entry 0 the key
extern int32_t accel_background_kind;   // 0 screen grab, 1 title picture

constexpr uint32_t kAccelChromaKey = 0x020301;

// Opens the board when there is one (1); leaves accel_enabled clear and
// answers 0 otherwise.
int32_t AccelInit();
void AccelShutdown();
// Clears the board and gives it the monitor (end of level set-up).
void AccelShowOutput();
// Switches the monitor back to the VGA output (movies play on the VGA card).
void AccelShowVga();
// The board's own errors end the program with its message.
[[noreturn]] void AccelErrorHandler(const char* message);

// Pushes the depth of what is drawn next toward the viewer by `bias` (items
// standing on a room's faces must not sink into them); 0 ends it.
void AccelSetDepthBias(int32_t bias);

// Menu backgrounds: a grab of the last frame, or the title picture in the
// screen buffer cut into tiles; drawn with `darkness` 0..8192.
void AccelGrabScreen();
void AccelUploadPicture();
void AccelDrawBackground(int32_t darkness);
// Gamma down to black over 20 ticks, then a cleared screen.
void AccelFadeOut();

// Swaps the buffers and paces frames to at least 2 ticks; returns the ticks
// the frame took.
int32_t AccelSwapBuffers();
void AccelClear();

// Drawing that the renderer's insertion routines hand over while
// accel_enabled is set: each draws at once, depth-buffered, instead of
// entering the draw list. The face-list routines take the faces after the
// list's count word and return the position after the last face.
struct ProjectedVertex;
const int16_t* AccelDrawTexturedQuads(const int16_t* faces, int32_t count);
const int16_t* AccelDrawTexturedTris(const int16_t* faces, int32_t count);
const int16_t* AccelDrawFlatQuads(const int16_t* faces, int32_t count);
const int16_t* AccelDrawFlatTris(const int16_t* faces, int32_t count);
void AccelDrawFlatTriangle(const ProjectedVertex& p1, const ProjectedVertex& p2, const ProjectedVertex& p3,
                           int32_t colour);
// uv: the ObjectTexture corners' u, v words (texel in the high byte).
struct AccelUv {
  uint16_t u, v;
};
void AccelDrawTexturedTriangle(const ProjectedVertex& p1, const ProjectedVertex& p2, const ProjectedVertex& p3,
                               int32_t page, AccelUv uv1, AccelUv uv2, AccelUv uv3);
void AccelDrawTexturedQuad(const ProjectedVertex& p1, const ProjectedVertex& p2, const ProjectedVertex& p3,
                           const ProjectedVertex& p4, int32_t page, AccelUv uv1, AccelUv uv2, AccelUv uv3, AccelUv uv4);
void AccelDrawSprite(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t depth, int32_t sprite, int32_t shade);
void AccelDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t depth, int32_t colour);
// A half-dark rectangle over what is drawn (menus and the overlay).
void AccelDrawDarkRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t depth);
// The eight projected vertices of a shadow; clip is 1 when any has a clip code.
void AccelDrawShadow(const ProjectedVertex* vertices, int32_t clip);
// One lightning segment in screen terms: x, y pixels, z view depth, width pixels.
void AccelDrawBoltSegment(int32_t x1, int32_t y1, int32_t z1, int32_t width1, int32_t x2, int32_t y2, int32_t z2,
                          int32_t width2);

// accel_detail_loaded, the detail level the board's textures were loaded
// at, is with the settings (kernel/world/settings.h).

// Program-start values of the layer (the board closed, no textures).
void AccelToProgramStart();
