// The controls page in low resolution draws its texts at half width. Each
// of its texts, drawn by the text drawer and the software sprite raster in
// the title level's font, must read there: every glyph keeps apart, row by
// row, the strokes it has at full width, and no two glyphs the page can
// show come out alike at either width.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frontend/option_pages.h"
#include "frontend/text.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "render/draw_list.h"
#include "tests/sample_world/sample_world_fixture.h"
#include "tests/support/render_fixture.h"

namespace {

// A glyph as drawn: one string a row, '#' the font's ink, '+' any other
// colour (the shadow), '.' nothing.
using Picture = std::vector<std::string>;

struct DrawnGlyph {
  int32_t glyph;
  Picture picture;
};

std::string Drawing(const Picture& p) {
  std::string out;
  for (const std::string& row : p) out += "  " + row + "\n";
  return out;
}

int32_t InkRuns(const std::string& row) {
  int32_t runs = 0;
  for (size_t x = 0; x < row.size(); ++x) runs += row[x] == '#' && (x == 0 || row[x - 1] != '#');
  return runs;
}

bool HasInk(const Picture& p) {
  for (const std::string& row : p)
    if (InkRuns(row) > 0) return true;
  return false;
}

class ControlsFontTest : public SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    ASSERT_EQ(LoadLevelByNumber(kLevelTitle), 1) << message_buffer;
    UseScreen(screen_);
    game_surface.rect_w = screen_.width;
    game_surface.rect_h = screen_.height;
    display_high_res = 0;
    ResetTextStrings();
    ShowKeyNames();
  }

  // Draws `slot` alone on a cleared screen: its glyphs where the draw list
  // placed them, in the text's order.
  std::vector<DrawnGlyph> Draw(TextSlot* slot) {
    screen_.Fill(0);
    S_ResetDrawList();
    DrawTextString(slot);
    struct Placed {
      int32_t glyph, x1, y1, x2, y2;
    };
    std::vector<Placed> placed;
    for (int32_t i = 0; i < draw_list_count; ++i) {
      const int16_t* r = draw_list[i].record;
      if (r[0] == kPrimSprite) placed.push_back({r[5] - FontFirstSprite(), r[1], r[2], r[3], r[4]});
    }
    S_FlushDrawList();
    std::vector<DrawnGlyph> out;
    for (const Placed& g : placed) {
      DrawnGlyph d{g.glyph, {}};
      for (int32_t y = g.y1; y < g.y2; ++y) {
        std::string row;
        for (int32_t x = g.x1; x < g.x2; ++x) {
          const uint8_t c = screen_.At(x, y);
          row += c == sample_world::kTitleFontInk ? '#' : c != 0 ? '+' : '.';
        }
        d.picture.push_back(row);
      }
      out.push_back(d);
    }
    return out;
  }

  TestScreen screen_{320, 200, 0};
};

TEST_F(ControlsFontTest, EveryGlyphOfThePageKeepsItsStrokesApartAtHalfWidth) {
  // The page's own slots at the scale the page gave them: the action
  // names as they stand, and every key name in turn in a key's slot.
  struct PageText {
    TextSlot* slot;
    std::string text;
  };
  std::vector<PageText> texts;
  for (TextSlot* slot : action_texts) texts.push_back({slot, slot->text});
  for (int32_t code = 0; code < kJoystickCode + 0x100; ++code)   // the keys', then the joystick's
    if (KeyName(code) != nullptr) texts.push_back({key_texts[0], KeyName(code)});
  ASSERT_GT(texts.size(), 100u);

  // The same text at full width, where the screen holds the longest.
  TextSlot* full_width = AddTextString(4, 40, 0, "");
  ASSERT_NE(full_width, nullptr);

  std::map<int32_t, Picture> half_of, full_of;
  for (const PageText& t : texts) {
    ChangeTextString(t.slot, t.text.c_str());
    ChangeTextString(full_width, t.text.c_str());
    ASSERT_EQ(t.slot->scale_x, 0x8000) << t.text << ": the page draws it at half width";
    const std::vector<DrawnGlyph> half = Draw(t.slot);
    const std::vector<DrawnGlyph> full = Draw(full_width);
    ASSERT_EQ(half.size(), full.size()) << t.text;
    for (size_t i = 0; i < half.size(); ++i) {
      const DrawnGlyph &h = half[i], &f = full[i];
      ASSERT_EQ(h.glyph, f.glyph);
      half_of[h.glyph] = h.picture;
      full_of[f.glyph] = f.picture;
      EXPECT_TRUE(HasInk(f.picture)) << "glyph " << f.glyph << " of \"" << t.text << "\" is blank";
      ASSERT_EQ(h.picture.size(), f.picture.size());
      for (size_t y = 0; y < f.picture.size(); ++y) {
        const int32_t strokes = InkRuns(f.picture[y]), kept = InkRuns(h.picture[y]);
        if (strokes == kept) continue;
        ADD_FAILURE() << "glyph " << f.glyph << " of \"" << t.text << "\", row " << y << ": " << strokes
                      << " strokes at full width, " << kept << " at half\n"
                      << Drawing(f.picture) << "\n"
                      << Drawing(h.picture);
        break;
      }
    }
  }

  // Each glyph is told from every other at both widths.
  for (const auto* pictures : {&full_of, &half_of}) {
    std::map<Picture, int32_t> glyph_of;
    for (const auto& [glyph, picture] : *pictures) {
      const auto [it, added] = glyph_of.emplace(picture, glyph);
      EXPECT_TRUE(added) << "glyphs " << it->second << " and " << glyph << " look alike "
                         << (pictures == &half_of ? "at half" : "at full") << " width\n"
                         << Drawing(picture);
    }
  }
}

}   // namespace
