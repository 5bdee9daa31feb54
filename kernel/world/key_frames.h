// Key-frame look-up of articulated models: which key frames an item's
// animation frame lies between, its bounds between them, and its nearest key
// frame. Drawing, collision, spheres, the camera and the creatures share it.
//
// A key frame is 10 + 2 x (mesh count) words of frame_words: the bounds
// (x min, x max, y min, y max, z min, z max), the root offset (x, y, z), one
// unused word, then one packed rotation per mesh (low word first).
#pragma once
#include <cstdint>

struct Item;

enum KeyFrameWord : int32_t {
  kFrameXMin = 0,
  kFrameXMax = 1,
  kFrameYMin = 2,
  kFrameYMax = 3,
  kFrameZMin = 4,
  kFrameZMax = 5,
  kFrameRootX = 6,
  kFrameRootY = 7,
  kFrameRootZ = 8,
  kFrameRotations = 10,
};

// Words of one key frame of a model of `mesh_count` meshes (sprite objects
// and empty models count as none).
int32_t KeyFrameSize(int32_t mesh_count);
// The packed rotation of mesh `mesh` of a key frame.
uint32_t KeyFrameRotation(const int16_t* frame, int32_t mesh);

// frames[0] = the key frame at or before the item's frame, frames[1] = the
// next one; *denominator = game frames between them. Returns how many game
// frames the item is past frames[0] (0 exactly on a key frame).
//
// Frames come from level data: an animation number, interval or frame that
// would read outside the frame table gives an all-zero key frame instead
// (and a next frame past the table repeats the first), never a stray read.
int32_t GetBlendFrames(const Item* item, const int16_t* frames[2], int32_t* denominator);

// The item's bounds (6 words) between its two key frames: the first key
// frame's own when it lies on it, else the blend in a buffer that the next
// call overwrites.
const int16_t* GetBlendedBounds(const Item* item);

// The key frame nearest the item's frame: the next one when the item is more
// than half-way (half the denominator, truncated) toward it.
const int16_t* GetNearestFrame(const Item* item);
