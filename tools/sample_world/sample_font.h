// A readable font for the title level and the levels: the text's glyphs
// (letters, digits, marks, the rings' arrows, the counters' small digits and
// letters, the sound page's symbols) drawn from bitmaps of seven rows, most
// five dots across (the wide A six; the small v texel by texel), into their
// 16 x 16 cells of a texture page, where the font's sprites look for them
// (glyph g at ((g % 16) * 16, (g / 16) * 16)). Drawn at half width, as the
// controls page does in low resolution, each still reads, through the
// software raster and through the accelerator alike.
#pragma once
#include <cstdint>
#include <vector>

namespace sample_world {

// A 256 x 256 page: colour 0 (see-through) but for the glyphs, in `ink`
// with a `shadow` one texel down and right.
std::vector<uint8_t> FontPage(uint8_t ink, uint8_t shadow);

}   // namespace sample_world
