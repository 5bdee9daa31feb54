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
// Digits and marks the controls page shows keep their strokes at half
// width as the small letters do (see kSmallLetters); the hash's are two
// texels wide across its whole cell, which half width keeps both of.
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
// The small letters drawn unlike their capitals, for half width: of a
// small letter's five columns (one texel a dot, see Draw) only 0, 2 and 4
// are kept there. A stroke on column 1 or 3 is drawn to touch a kept one
// (a diagonal goes two dots wide where it crosses, j's stem moves over);
// n's diagonal cannot stay apart from both its sides in three columns, so
// n goes two texels a dot, four dots across, as m and w do; and i's serifs
// narrow, which half width would show as a bracket.
struct SmallLetter {
  char letter;
  Bitmap bits;
};
constexpr SmallLetter kSmallLetters[] = {
    {'i', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'j', {"  ###", "    #", "    #", "    #", "#   #", "#   #", " ### "}},
    {'k', {"#   #", "#  ##", "###  ", "##   ", "###  ", "#  ##", "#   #"}},
    {'n', {"#  #", "## #", "## #", "# ##", "# ##", "#  #", "#  #"}},
    {'q', {" ### ", "#   #", "#   #", "#   #", "#  ##", " ### ", "   ##"}},
    {'r', {"#### ", "#   #", "#   #", "#### ", "###  ", "#  ##", "#   #"}},
    {'v', {"#   #", "#   #", "#   #", "#   #", "## ##", " ### ", "  #  "}},
    {'x', {"#   #", "## ##", " ### ", "  #  ", " ### ", "## ##", "#   #"}},
    {'y', {"#   #", "## ##", " ### ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'z', {"#####", "    #", "   ##", "  #  ", "##   ", "#    ", "#####"}},
};
const Bitmap& SmallLetterBits(int32_t letter) {
  for (const SmallLetter& l : kSmallLetters)
    if (l.letter - 'a' == letter) return l.bits;
  return kLetters[letter];
}

struct Mark {
  int32_t glyph;
  Bitmap bits;
};
constexpr Mark kMarks[] = {
    {62, {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},   // .
    {63, {"     ", "     ", "     ", "     ", " ##  ", "  #  ", "##   "}},   // ,
    {64, {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},   // !
    {65, {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},   // ?
    {66, {"     ", "   ##", " ##  ", "##   ", " ##  ", "   ##", "     "}},   // <
    {68, {"    #", "   ##", "  ## ", "  #  ", " ##  ", "##   ", "#    "}},   // /
    {69, {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},   // (
    {70, {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},   // )
    {71, {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},   // -
    {72, {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},   // +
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
// across where that fits with the shadow, twelve rows (or eight, low, for
// a small capital). The dots start on an even texel: at half width (the
// controls page in low resolution) the sprite shows about every other
// texel from the first, so a glyph's even columns are the ones kept there.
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
    Draw(page, 26 + g, SmallLetterBits(g), true, ink, shadow);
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
