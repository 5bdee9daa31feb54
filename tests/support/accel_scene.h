// A writer-made scene drawn both by the software renderer and by the
// accelerator: a textured back wall and floor (the floor runs behind the
// camera, so it is cut at the near plane), flat faces, and a pair of faces
// that pass through each other, which a painter's sort cannot draw right.
// Every face has its own two texel colours, so a picture tells which face
// covers a pixel. All shades are 0 (full brightness on both paths).
#pragma once
#include <cstdint>
#include <vector>

class AccelComparisonScene {
 public:
  // Palette, texture page 0, object textures and meshes.
  void Prepare();
  // Sets the camera and draws the meshes through the current path.
  void Draw();

  // The faces' ids and the palette colours each may show.
  static constexpr int32_t kFaceCount = 6;
  static constexpr int32_t kCrossA = 2, kCrossB = 3;   // the interpenetrating pair
  // Which face a palette colour belongs to; -1 for none.
  static int32_t FaceOfColour(uint8_t colour);
  // The screen column where the pair of faces meet, and rows they both cover.
  static constexpr int32_t kCrossColumn = 320;
  static constexpr int32_t kCrossRowTop = 175, kCrossRowBottom = 255;

 private:
  std::vector<int16_t> room_;
  std::vector<int16_t> flat_;
};

// 0x00RRGGBB of a level_palette entry, as the board's palette holds it.
uint32_t PaletteRgb(uint8_t colour);

// Fits the test machine with the board and opens it (AccelInit's answer:
// 0 where this machine has no OpenGL 3.3 context); closing takes the board
// out again, so later tests run on a PC without one.
int32_t OpenBoardForTest();
void CloseBoardForTest();

class SyntheticScene;
struct TestScreen;
// Resets the renderer and the layer, prepares `scene` over `screen`, gives
// the level palette hues for the scene's colour bands, opens the board and
// loads the scene's palette and pages. False when no board opens.
bool PrepareSyntheticSceneOnBoard(SyntheticScene& scene, TestScreen& screen);
