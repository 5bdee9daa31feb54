#include "tools/sample_world/sample_font.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "frontend/text.h"

namespace sample_world {

namespace {

constexpr int32_t kGlyphs = 110, kGlyphHeight = 12;

using Bitmap = std::array<const char*, 7>;

// Capitals A-Z (the small letters are drawn as small capitals).
constexpr Bitmap kLetters[26] = {
    {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},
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
constexpr Bitmap kDigits[10] = {
    {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "},
    {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"},
    {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "},
    {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "},
    {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "},
    {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "},
    {"#####", "    #", "   # ", "  #  ", "  #  ", "  #  ", "  #  "},
    {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "},
    {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "},
};
struct Mark {
  int32_t glyph;
  Bitmap bits;
};
constexpr Mark kMarks[] = {
    {62, {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},   // .
    {63, {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},   // ,
    {64, {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},   // !
    {65, {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},   // ?
    {68, {"    #", "   # ", "   # ", "  #  ", " #   ", " #   ", "#    "}},   // /
    {69, {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},   // (
    {70, {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},   // )
    {71, {"     ", "     ", "     ", " ### ", "     ", "     ", "     "}},   // -
    {72, {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},   // +
    {73, {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},   // :
    {76, {"#    ", " #   ", " #   ", "  #  ", "   # ", "   # ", "    #"}},   // \ (the installer's paths)
    {79, {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},   // '
};
// The rings' arrows and the sound page's symbols.
constexpr Mark kSymbols[] = {
    {80, {"  #  ", " ### ", "# # #", "  #  ", "  #  ", "  #  ", "  #  "}},
    {81, {"  #  ", "  #  ", "  #  ", "  #  ", "# # #", " ### ", "  #  "}},
    {101, {"  ###", "  # #", "  #  ", "  #  ", "###  ", "###  ", "     "}},   // music
    {102, {"   # ", "  ## ", "#### ", "#### ", "#### ", "  ## ", "   # "}},   // sound
};

// Draws `bits` into the glyph's cell, `w` texels wide: two texels a dot
// across where it fits, twelve rows (or eight, low, for a small capital).
void Draw(std::vector<uint8_t>& page, int32_t glyph, const Bitmap& bits, bool small, uint8_t ink, uint8_t shadow) {
  const int32_t w = GlyphWidth(glyph) > 0 ? GlyphWidth(glyph) : 4;
  const int32_t scale = w >= 11 ? 2 : 1;
  const int32_t left = std::max(0, (w - 1 - 5 * scale) / 2);
  const int32_t top = small ? 4 : 0;
  const int32_t rows = kGlyphHeight - 1 - top;
  const int32_t u0 = (glyph % 16) * 16, v0 = (glyph / 16) * 16;
  for (int32_t pass = 0; pass < 2; ++pass) {   // the shadow first, the ink over it
    for (int32_t y = 0; y < rows; ++y) {
      const char* row = bits[std::size_t(y * 7 / rows)];
      for (int32_t x = 0; x < 5 * scale; ++x) {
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
    Draw(page, 26 + g, kLetters[g], true, ink, shadow);
  }
  for (int32_t d = 0; d < 10; ++d) {
    Draw(page, 52 + d, kDigits[d], false, ink, shadow);
    Draw(page, 82 + d, kDigits[d], true, ink, shadow);   // the counters' small digits
  }
  for (int32_t l = 0; l < 3; ++l) Draw(page, 103 + l, kLetters[l], true, ink, shadow);   // their A, B, C
  for (const Mark& m : kMarks)
    if (m.glyph < kGlyphs) Draw(page, m.glyph, m.bits, false, ink, shadow);
  for (const Mark& m : kSymbols) Draw(page, m.glyph, m.bits, false, ink, shadow);
  return page;
}

}   // namespace sample_world
