// Builders of object and room mesh words, for levels and scenes made in code.
#pragma once
#include <cstdint>
#include <vector>

// Object mesh words (see render/mesh_draw.h).
struct ObjectMeshBuilder {
  int16_t flags = 0;
  std::vector<int16_t> vertices;   // x, y, z
  std::vector<int16_t> normals;    // x, y, z (used when shades is empty)
  std::vector<int16_t> shades;     // per-vertex shades (written as a negative count)
  std::vector<int16_t> textured_quads, textured_tris, flat_quads, flat_tris;
  int32_t AddVertex(int16_t x, int16_t y, int16_t z);
  void AddTexturedQuad(int16_t a, int16_t b, int16_t c, int16_t d, int16_t texture);
  void AddTexturedTri(int16_t a, int16_t b, int16_t c, int16_t texture);
  void AddFlatQuad(int16_t a, int16_t b, int16_t c, int16_t d, int16_t colour);
  void AddFlatTri(int16_t a, int16_t b, int16_t c, int16_t colour);
  std::vector<int16_t> Words() const;
};

// Room mesh words.
struct RoomMeshBuilder {
  std::vector<int16_t> vertices;   // x, y, z, shade
  std::vector<int16_t> quads, tris, sprites;
  int32_t AddVertex(int16_t x, int16_t y, int16_t z, int16_t shade);
  void AddQuad(int16_t a, int16_t b, int16_t c, int16_t d, int16_t texture);
  void AddTri(int16_t a, int16_t b, int16_t c, int16_t texture);
  void AddSprite(int16_t vertex, int16_t sprite);
  std::vector<int16_t> Words() const;
};
