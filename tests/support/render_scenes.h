// Fixed synthetic scenes for frame-hash regression tests and the renderer
// benchmark: a textured, shaded box room with sprites, lit rotating cubes
// (textured, masked and flat), a blob shadow and an overlay of lines and
// screen sprites. Everything is built once by Prepare; DrawFrame allocates
// nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "kernel/world/level.h"

struct TestScreen;

class SyntheticScene {
 public:
  // Installs the scene's pages, textures and shade table and builds its meshes.
  void Prepare();
  // Draws frame `frame` (the cubes turn with it) into the current view window.
  void DrawFrame(int32_t frame);

 private:
  std::vector<int16_t> room_mesh_;
  std::vector<int16_t> textured_cube_;
  std::vector<int16_t> masked_cube_;
  std::vector<int16_t> flat_cube_;
  std::vector<RoomLight> lights_;
};
