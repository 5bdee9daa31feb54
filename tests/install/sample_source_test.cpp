// The sample world as the installer shows it: every text it shows is drawn
// by the sample font.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frontend/text.h"
#include "install/setup.h"
#include "install/setup_sound.h"
#include "tools/sample_world/sample_font.h"

namespace {

TEST(SampleFontTest, EveryCharacterTheInstallerShowsHasAGlyph) {
  std::set<char> shown;
  const auto take = [&shown](const char* text) {
    for (const char* p = text; *p != 0; ++p) {
      if (*p == '%') {
        if (p[1] != 0) ++p;   // a format, filled in with digits
        continue;
      }
      if (*p != ' ') shown.insert(*p);
    }
  };
  for (const char* text : setup_texts) take(text);
  for (int32_t row = 0; row < kSoundCardCount; ++row) take(SoundCardName(row));
  take("Manually Select Card Setup Failed Unable to install into create hmiset.cfg");
  // The directory editor's paths, and the port, DMA and IRQ values.
  take("ABCDEFGHIJKLMNOPQRSTUVWXYZ:\\0123456789abcdef");

  const std::vector<uint8_t> page = sample_world::FontPage(31, 130);
  for (char c : shown) {
    const int32_t glyph = GlyphOfCharacter(uint8_t(c));
    ASSERT_GE(glyph, 0) << c;
    const int32_t u0 = (glyph % 16) * 16, v0 = (glyph / 16) * 16;
    bool inked = false;
    for (int32_t v = 0; v < 16; ++v)
      for (int32_t u = 0; u < 16; ++u) inked = inked || page[size_t((v0 + v) * 256 + u0 + u)] == 31;
    EXPECT_TRUE(inked) << "'" << c << "' is drawn as nothing";
  }
}

}   // namespace
