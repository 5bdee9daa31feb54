// The 3D accelerator board of our machine, and its rendering library in one:
// a 640x480 card with two colour buffers and a w-buffer, 8-bit palettised
// textures looked up through a palette table, a chroma key, iterated and
// constant colour, half-transparent blending, a depth bias, a gamma ramp on
// its output and a pass-through switch that hands the monitor back to the
// VGA card. It draws with OpenGL 3.3 core on a context the host gives it
// (HostGlContextOpen); where the host has none, the board is absent.
//
// Depth: a fragment's w = 1 / oow (oow interpolated linearly on the screen)
// is stored as a piecewise-linear base-2 logarithm, 4096 steps per octave,
// covering w from 2^-16 to 2^16; the depth bias is added in those steps, so a
// bias of -16 pulls a face 16/4096 of an octave (about 0.3 %) toward the eye.
#pragma once
#include <cstdint>

struct ScanOut;

constexpr int kBoardWidth = 640;
constexpr int kBoardHeight = 480;

// x, y in screen pixels, pixel (i, j) being the square (i, j)-(i + 1, j + 1),
// painted when a polygon covers a point just inside its upper-left corner;
// r, g, b 0..255 (clamped when drawn); oow = 1 / w; sow, tow = texel
// position x oow (texel units of the largest level).
struct BoardVertex {
  float x, y;
  float r, g, b;
  float oow;
  float sow, tow;
};

enum BoardCombine : int32_t {
  kBoardCombineConstant = 1,       // the constant colour
  kBoardCombineIterated = 2,       // the vertices' colours, interpolated
  kBoardCombineConstantFlat = 3,   // the constant colour (lines)
  kBoardCombineTextureIterated = 6,
};

enum BoardTextureFormat : int32_t {
  kBoardTexturePalettised = 5,   // one byte per texel, looked up in the palette
  kBoardTextureRgb565 = 10,      // one 16-bit word per texel
};

// Texture memory of the board, in bytes (level pages with their mipmaps and
// the menu pictures fit several times over).
constexpr int32_t kBoardTextureMemory = 16 * 1024 * 1024;

// Opens the board: buffers cleared, depth compare less, depth writes on,
// bias 0, combine iterated, no blending, no chroma key, bilinear filtering,
// no texel window, gamma 1.0, pass-through on. False when no drawing
// context can be had.
bool BoardOpen();
void BoardClose();
bool BoardIsOpen();

void BoardDepthWriteMask(bool on);
void BoardDepthBias(int32_t level);
void BoardColourCombine(int32_t combine);
void BoardConstantColour(uint32_t argb);   // 0xAARRGGBB; the alpha is the blend alpha
void BoardBlendHalf(bool on);              // source alpha / one minus source alpha
void BoardChromaKey(bool on, uint32_t rgb);
void BoardTextureFilter(bool bilinear);   // false: point-sampled
// Point-sampled fetches held to the texels left..right, top..bottom (both
// ends in) of the largest level of whatever texture is drawn from, until
// BoardTexelWindowOff: a sprite's own rectangle on its page. They come from
// that level alone, mipmaps or not: a smaller level's texel mixes the
// rectangle's texels with its neighbours'.
void BoardTexelWindow(int32_t left, int32_t top, int32_t right, int32_t bottom);
void BoardTexelWindowOff();

// Texture memory: reset frees every texture; an allocation of a width x
// height texture (power-of-two sides up to 256) with all its smaller levels
// when mipmapped returns a handle, or -1 when memory is full or the request
// is malformed.
void BoardTextureToProgramStart();
int32_t BoardTextureAlloc(int32_t format, int32_t width, int32_t height, bool mipmapped);
// Level 0 is the full size; bytes for palettised texels, uint16 words for RGB565.
void BoardTextureDownload(int32_t handle, int32_t level, const void* texels);
void BoardPaletteDownload(const uint32_t (&rgb)[256]);
void BoardTextureSource(int32_t handle);

void BoardDrawPolygon(const BoardVertex* vertices, int32_t count);   // a convex fan
void BoardDrawLine(const BoardVertex& a, const BoardVertex& b);
void BoardClear(uint32_t rgb, uint8_t alpha, uint16_t depth);
// Shows the back buffer (the buffers change places) and presents it when the
// board has the monitor.
void BoardSwap(int32_t interval);
void BoardGamma(float gamma);
// Waits until everything drawn so far is in the buffers (benchmarks).
void BoardFinish();
// On: the monitor shows the VGA card; off: the board's front buffer.
void BoardPassThrough(bool on);
bool BoardPassThroughOn();

// The front buffer as 0x00RRGGBB, kBoardWidth x kBoardHeight, top row first.
// False when the board is closed.
bool BoardReadFront(uint32_t* rgb);

// What the monitor shows: the board's front buffer through its gamma ramp
// when the board is open with pass-through off, else the VGA card's scan-out.
bool MonitorScanOut(ScanOut* out);
// The same into memory the caller holds, rows `pitch` pixels apart: the size
// first (false when the monitor shows text), then the pixels.
bool MonitorScanOutSize(int* width, int* height);
void MonitorScanOutInto(uint32_t* pixels, int pitch);

// Counters for tests and benchmarks (since the board opened).
struct BoardCounters {
  uint32_t polygons = 0, lines = 0, swaps = 0, clears = 0, texture_sources = 0, downloads = 0;
  int32_t last_swap_interval = 0;
  float gamma = 1.0f;
};
const BoardCounters& BoardCountersNow();
