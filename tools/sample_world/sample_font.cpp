#include "tools/sample_world/sample_font.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "frontend/text.h"

namespace sample_world {

namespace {

constexpr int32_t kGlyphs = 110, kGlyphHeight = 12;

using Bitmap = std::array<const char*, 7>;

// Capitals A-Z (the small letters are small capitals of their own, below).
constexpr Bitmap kLetters[26] = {
    // A is the widest capital (14 texels): six dots across fill it as five
    // fill the others, so the letter after it does not stand apart.
    {"  ##  ", " #  # ", "#    #", "#    #", "######", "#    #", "#    #"},
    {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "},
    {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"},
    {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "},
    {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"},
    {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "},
    {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"},
    {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},
    {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"},
    {"  ###", "   # ", "   # ", "   # ", "#  # ", "#  # ", " ##  "},
    {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"},
    {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"},
    {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"},
    {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"},
    {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},
    {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "},
    {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"},
    {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"},
    {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "},
    {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "},
    {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},
    {"#   #", "#   #", "#   #", "#   #", " # # ", " # # ", "  #  "},
    {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"},
    {"#   #", " # # ", "  #  ", "  #  ", "  #  ", " # # ", "#   #"},
    {"#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "},
    {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"},
};
// At half width (the controls page in low resolution) the software raster
// shows texels 0, 2, 4, 6, ... of a glyph of even width, as does the board;
// of an odd width they part: 0, 2, 4, 7 and 0, 2, 5, 7 of 9 texels, 0, 2
// and 0, 3 of 5. So a glyph of odd width that the page shows has its dots
// two texels wide, each giving both the texel one shows and the one the
// other does: a 9-texel small letter is four dots across (texels 0-1, 2-3,
// 4-5, 6-7, the shadow on 8), which half width shows one texel each, as
// it does the even widths' two-texel dots of n, m, w and the capitals. The
// 8-texel r and t go three dots across, l two; i keeps its serifs on
// texels 1-4 and its stem on 2-3, which both halves show.
//
// The v is drawn texel by texel: four dots cannot slant, and a v of dots
// read as a u. Its arms cannot close in two texels at a time as its foot
// nears, either: a stroke on texels 5-6 is lost to the software raster's
// half width, one on 1-2 and 5-6 runs into one on the board's. So its arms
// stand on texels 0-1 and 6-7, and its foot narrows in one piece, from six
// texels to three: a v at 1:1, and at half width, on both.
constexpr Bitmap kSmallLetters[26] = {
    {" ## ", "#  #", "#  #", "####", "#  #", "#  #", "#  #"},          // a
    {"### ", "#  #", "#  #", "### ", "#  #", "#  #", "### "},          // b
    {" ###", "#   ", "#   ", "#   ", "#   ", "#   ", " ###"},          // c
    {"### ", "#  #", "#  #", "#  #", "#  #", "#  #", "### "},          // d
    {"####", "#   ", "#   ", "### ", "#   ", "#   ", "####"},          // e
    {"####", "#   ", "#   ", "### ", "#   ", "#   ", "#   "},          // f
    {" ###", "#   ", "#   ", "# ##", "#  #", "#  #", " ###"},          // g
    {"#  #", "#  #", "#  #", "####", "#  #", "#  #", "#  #"},          // h
    {" ####", "  ## ", "  ## ", "  ## ", "  ## ", "  ## ", " ####"},   // i
    {"   #", "   #", "   #", "   #", "#  #", "#  #", " ## "},          // j
    {"#  #", "#  #", "# # ", "##  ", "# # ", "#  #", "#  #"},          // k
    {"# ", "# ", "# ", "# ", "# ", "# ", "##"},                        // l
    {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"},   // m
    {"#  #", "## #", "## #", "# ##", "# ##", "#  #", "#  #"},          // n
    {" ## ", "#  #", "#  #", "#  #", "#  #", "#  #", " ## "},          // o
    {"### ", "#  #", "#  #", "### ", "#   ", "#   ", "#   "},          // p
    {" ## ", "#  #", "#  #", "#  #", "#  #", " ## ", "  ##"},          // q
    {"## ", "# #", "# #", "## ", "# #", "# #", "# #"},                 // r
    {" ###", "#   ", "#   ", " ## ", "   #", "   #", "### "},          // s
    {"###", " # ", " # ", " # ", " # ", " # ", " # "},                 // t
    {"#  #", "#  #", "#  #", "#  #", "#  #", "#  #", " ## "},          // u
    // v, texel by texel
    {"##    ##", "##    ##", "##    ##", "##    ##", " ###### ", "  ####  ", "   ###  "},
    {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"},   // w
    {"#  #", "#  #", " ## ", " ## ", " ## ", "#  #", "#  #"},          // x
    {"#  #", "#  #", " ## ", " ## ", " ## ", " ## ", " ## "},          // y (its stem long, unlike v)
    {"####", "   #", "   #", "  # ", " #  ", "#   ", "####"},          // z
};
// Digits: 2-6, 8 and 9 stand on texels 2-6 of their 10, which half width
// shows the even ones of; the 9-texel 7 takes the turns of its stroke two
// texels wide where half width parts (texels 4 and 5).
constexpr Bitmap kDigits[10] = {
    {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "},
    {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {" ### ", "#   #", "    #", "   ##", "  #  ", "##   ", "#####"},
    {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "},
    {"#   #", "#   #", "#   #", "#####", "    #", "    #", "    #"},
    {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "},
    {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "},
    {"#####", "    #", "   ##", "  #  ", "  #  ", "  #  ", "  #  "},
    {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "},
    {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "},
};
constexpr Bitmap kSevenOfNine = {"######", "    ##", "   ###", "  ##  ", "  #   ", "  #   ", "  #   "};

struct Mark {
  int32_t glyph;
  Bitmap bits;
};
// The marks of odd width that the page shows go two texels a dot too ('.',
// ',', '<', '-', '+'; and '!'); the hash's strokes are two texels wide of
// themselves.
constexpr Mark kMarks[] = {
    {62, {"  ", "  ", "  ", "  ", "  ", "# ", "# "}},                        // .
    {63, {"  ", "  ", "  ", "  ", " #", " #", "# "}},                        // ,
    {64, {" #", " #", " #", " #", " #", "  ", " #"}},                        // !
    {65, {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},   // ?
    {66, {"   #", "  # ", " #  ", "#   ", " #  ", "  # ", "   #"}},          // <
    {68, {"    #", "   ##", "  ## ", "  #  ", " ##  ", "##   ", "#    "}},   // /
    {69, {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},   // (
    {70, {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},   // )
    {71, {"   ", "   ", "   ", "###", "   ", "   ", "   "}},                 // -
    {72, {"   ", " # ", " # ", "###", " # ", " # ", "   "}},                 // +
    {73, {"     ", "##   ", "##   ", "     ", "##   ", "##   ", "     "}},   // :
    {75, {"     ", "##   ", "  ## ", "   ##", "  ## ", "##   ", "     "}},   // >
    {76, {"#    ", " #   ", " #   ", "  #  ", "   # ", "   # ", "    #"}},   // \ (the installer's paths)
    {77, {"#    ", " #   ", "  #  ", "     ", "     ", "     ", "     "}},   // `
    {78, {"         ", " ##   ## ", "#########", " ##   ## ", "#########", " ##   ## ", "         "}},   // #
    {79, {"  #  ", "  #  ", " ##  ", "     ", "     ", "     ", "     "}},                               // '
};
// The rings' arrows and the sound page's symbols.
constexpr Mark kSymbols[] = {
    {80, {"  #  ", " ### ", "# # #", "  #  ", "  #  ", "  #  ", "  #  "}},
    {81, {"  #  ", "  #  ", "  #  ", "  #  ", "# # #", " ### ", "  #  "}},
    {101, {"  ###", "  # #", "  #  ", "  #  ", "###  ", "###  ", "     "}},   // music
    {102, {"   # ", "  ## ", "#### ", "#### ", "#### ", "  ## ", "   # "}},   // sound
};

// Draws `bits` into the glyph's cell, `w` texels wide: two texels a dot
// across where that fits with the shadow, else one (a bitmap as wide as
// its glyph gives each texel), twelve rows (or eight, low, for a small
// capital). The dots start on an even texel, where half width begins its
// texels (see kSmallLetters).
void Draw(std::vector<uint8_t>& page, int32_t glyph, const Bitmap& bits, bool small, uint8_t ink, uint8_t shadow) {
  const int32_t w = GlyphWidth(glyph) > 0 ? GlyphWidth(glyph) : 4;
  const auto dots = int32_t(std::strlen(bits[0]));
  const int32_t scale = 2 * dots + 1 <= w ? 2 : 1;
  const int32_t left = std::max(0, (w - 1 - dots * scale) / 2) & ~1;
  const int32_t top = small ? 4 : 0;
  const int32_t rows = kGlyphHeight - 1 - top;
  const int32_t u0 = (glyph % 16) * 16, v0 = (glyph / 16) * 16;
  for (int32_t pass = 0; pass < 2; ++pass) {   // the shadow first, the ink over it
    for (int32_t y = 0; y < rows; ++y) {
      const char* row = bits[std::size_t(y * 7 / rows)];
      for (int32_t x = 0; x < dots * scale; ++x) {
        if (row[x / scale] != '#') continue;
        const int32_t u = u0 + left + x + (pass == 0 ? 1 : 0), v = v0 + top + y + (pass == 0 ? 1 : 0);
        if (u - u0 >= 16 || v - v0 >= 16) continue;
        page[std::size_t(v * 256 + u)] = pass == 0 ? shadow : ink;
      }
    }
  }
}

}   // namespace

std::vector<uint8_t> FontPage(uint8_t ink, uint8_t shadow) {
  std::vector<uint8_t> page(256 * 256, 0);
  for (int32_t g = 0; g < 26; ++g) {
    Draw(page, g, kLetters[g], false, ink, shadow);
    Draw(page, 26 + g, kSmallLetters[g], true, ink, shadow);
  }
  for (int32_t d = 0; d < 10; ++d) {
    Draw(page, 52 + d, d == 7 ? kSevenOfNine : kDigits[d], false, ink, shadow);
    Draw(page, 82 + d, kDigits[d], true, ink, shadow);   // the counters' small digits
  }
  for (int32_t l = 0; l < 3; ++l) Draw(page, 103 + l, kLetters[l], true, ink, shadow);   // their A, B, C
  for (const Mark& m : kMarks)
    if (m.glyph < kGlyphs) Draw(page, m.glyph, m.bits, false, ink, shadow);
  for (const Mark& m : kSymbols) Draw(page, m.glyph, m.bits, false, ink, shadow);
  return page;
}

}   // namespace sample_world
