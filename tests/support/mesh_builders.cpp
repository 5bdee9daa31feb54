/*
 * Each builder appends fixed-size records of int16 words to one list per kind, and Words() joins
 * the lists into a single array, each section led by its record count. Object words start with
 * four zero words, the flags and the vertex count. The vertices follow, then either the shades or
 * the normals, then textured quads, textured tris, flat quads and flat tris. Room words hold the
 * vertex count, vertices of four words each, then quads, tris and sprites.
 */
#include "tests/support/mesh_builders.h"

int32_t ObjectMeshBuilder::AddVertex(int16_t x, int16_t y, int16_t z) {
  vertices.insert(vertices.end(), {x, y, z});
  // Index of the vertex just appended, from three words per vertex: after the first call the size
  // is 3, so it returns 0.
  return int32_t(vertices.size() / 3 - 1);
}
void ObjectMeshBuilder::AddTexturedQuad(int16_t a, int16_t b, int16_t c, int16_t d, int16_t texture) {
  textured_quads.insert(textured_quads.end(), {a, b, c, d, texture});
}
void ObjectMeshBuilder::AddTexturedTri(int16_t a, int16_t b, int16_t c, int16_t texture) {
  textured_tris.insert(textured_tris.end(), {a, b, c, texture});
}
void ObjectMeshBuilder::AddFlatQuad(int16_t a, int16_t b, int16_t c, int16_t d, int16_t colour) {
  flat_quads.insert(flat_quads.end(), {a, b, c, d, colour});
}
void ObjectMeshBuilder::AddFlatTri(int16_t a, int16_t b, int16_t c, int16_t colour) {
  flat_tris.insert(flat_tris.end(), {a, b, c, colour});
}

std::vector<int16_t> ObjectMeshBuilder::Words() const {
  // Each count is size divided by record width, narrowed to int16.
  std::vector<int16_t> w = {0, 0, 0, 0, flags, int16_t(vertices.size() / 3)};
  w.insert(w.end(), vertices.begin(), vertices.end());
  if (!shades.empty()) {
    // Any shade makes the shades win and the normals go unwritten. Their count is stored negated,
    // so 8 shades are written as -8.
    w.push_back(int16_t(-int32_t(shades.size())));
    w.insert(w.end(), shades.begin(), shades.end());
  } else {
    w.push_back(int16_t(normals.size() / 3));
    w.insert(w.end(), normals.begin(), normals.end());
  }
  w.push_back(int16_t(textured_quads.size() / 5));
  w.insert(w.end(), textured_quads.begin(), textured_quads.end());
  w.push_back(int16_t(textured_tris.size() / 4));
  w.insert(w.end(), textured_tris.begin(), textured_tris.end());
  w.push_back(int16_t(flat_quads.size() / 5));
  w.insert(w.end(), flat_quads.begin(), flat_quads.end());
  w.push_back(int16_t(flat_tris.size() / 4));
  w.insert(w.end(), flat_tris.begin(), flat_tris.end());
  return w;
}

int32_t RoomMeshBuilder::AddVertex(int16_t x, int16_t y, int16_t z, int16_t shade) {
  vertices.insert(vertices.end(), {x, y, z, shade});
  // Four words per vertex here, so the first vertex gets index 0 once the size is 4.
  return int32_t(vertices.size() / 4 - 1);
}
void RoomMeshBuilder::AddQuad(int16_t a, int16_t b, int16_t c, int16_t d, int16_t texture) {
  quads.insert(quads.end(), {a, b, c, d, texture});
}
void RoomMeshBuilder::AddTri(int16_t a, int16_t b, int16_t c, int16_t texture) {
  tris.insert(tris.end(), {a, b, c, texture});
}
void RoomMeshBuilder::AddSprite(int16_t vertex, int16_t sprite) { sprites.insert(sprites.end(), {vertex, sprite}); }

std::vector<int16_t> RoomMeshBuilder::Words() const {
  // There are no leading zero words or flags, unlike object words.
  std::vector<int16_t> w = {int16_t(vertices.size() / 4)};
  w.insert(w.end(), vertices.begin(), vertices.end());
  w.push_back(int16_t(quads.size() / 5));
  w.insert(w.end(), quads.begin(), quads.end());
  w.push_back(int16_t(tris.size() / 4));
  w.insert(w.end(), tris.begin(), tris.end());
  w.push_back(int16_t(sprites.size() / 2));
  w.insert(w.end(), sprites.begin(), sprites.end());
  return w;
}
