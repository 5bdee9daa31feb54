// Small writer-made scenes for the renderer: a frame buffer with the view
// window over it, brightness tables, texture pages, object and sprite
// textures, and builders of object and room mesh words.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/mesh_builders.h"

// Restores every renderer module to its program-start values and clears the
// level tables the renderer reads (pages, textures, brightness tables).
void ResetRendererForTest();

// Every row keeps every colour (colour 0 stays 0): texels show as they are.
void InstallIdentityShades();
// Colour c (not 0) in row r becomes (r << 3) | (c & 7): the row shows in the
// pixel's top five bits and the colour's low three bits survive.
void InstallRowCodedShades();

// Fills texture page `page` from texel(u, v) and installs it; the fixture
// owns the memory until the next ResetRendererForTest.
void InstallTexturePage(int32_t page, const std::function<uint8_t(int32_t u, int32_t v)>& texel);

// Object texture `number` on `page` with corner texels (u, v) in texel units
// (stored with the texel in the high byte).
void SetObjectTexture(int32_t number, int32_t page, int32_t attribute, const int32_t (&u)[4], const int32_t (&v)[4]);
void SetSpriteTexture(int32_t number, int32_t page, int32_t u, int32_t v, int32_t width_texels, int32_t height_texels,
                      int32_t left, int32_t top, int32_t right, int32_t bottom);

// A frame buffer with the view window over the whole of it.
struct TestScreen {
  int32_t width;
  int32_t height;
  std::vector<uint8_t> pixels;
  TestScreen(int32_t w, int32_t h, uint8_t background = 0);
  uint8_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  void Fill(uint8_t colour);
};

// Sets up the view window over `screen` (near 10, far 20480, 80 degrees).
void UseScreen(TestScreen& screen);

uint64_t FrameHash(const TestScreen& screen);
// Writes the frame as a PNG under the test temp folder; returns its path.
std::string SaveFramePng(const TestScreen& screen, const std::string& name);
