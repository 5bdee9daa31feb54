// The controls page in low resolution draws its texts at half width. Each
// of its texts, drawn by the text drawer in the title level's font through
// the software sprite raster (kelvsw) and through the accelerator (kelv),
// must read there: every glyph keeps apart, row by row, the strokes it has
// at full width, and no two glyphs the page can show come out alike at
// either width. The two sample a half-width glyph's texels differently (a
// 9-texel glyph shows texels 0, 2, 4, 7 in the software raster, 0, 2, 5, 7
// on the board), so the font has to hold for both.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "accel/accel.h"
#include "accel/accel_textures.h"
#include "frontend/option_pages.h"
#include "frontend/text.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level.h"
#include "kernel/world/settings.h"
#include "kernel/world/system.h"
#include "platform/input.h"
#include "platform/machine/board.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "render/draw_list.h"
#include "tests/sample_world/sample_world_fixture.h"
#include "tests/support/accel_scene.h"
#include "tests/support/png_writer.h"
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

// The accelerator twice: on plain pages and on mipmapped ones (the detail
// page's choice).
enum class Renderer { kSoftware, kAccelerator, kAcceleratorMipmapped };

std::string RendererName(const ::testing::TestParamInfo<Renderer>& info) {
  constexpr const char* kNames[] = {"SoftwareRaster", "Accelerator", "AcceleratorMipmapped"};
  return kNames[int(info.param)];
}

class ControlsFontTest : public SampleWorldFixture, public ::testing::WithParamInterface<Renderer> {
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
    if (GetParam() != Renderer::kSoftware) {
      if (OpenBoardForTest() == 0) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: accelerator absent";
      detail_level = GetParam() == Renderer::kAcceleratorMipmapped ? 1 : 0;
      AccelLoadPalette();
      AccelLoadLevelTextures(texture_page_count);
      ink_ = accel_palette[sample_world::kTitleFontInk] & 0xFFFFFF;
    }
  }
  void TearDown() override {
    if (GetParam() != Renderer::kSoftware) CloseBoardForTest();
    SampleWorldFixture::TearDown();
  }

  // Draws `slot` alone on a cleared screen: its glyphs where the draw list
  // placed them, in the text's order. The board draws each glyph at once
  // with the corners the software inserter enters, so the draw list of a
  // pass without the board tells where to look on both.
  std::vector<DrawnGlyph> Draw(TextSlot* slot) {
    const int32_t board = accel_enabled;
    accel_enabled = 0;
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
    accel_enabled = board;
    // A pixel as a Picture shows it.
    std::function<char(int32_t, int32_t)> at = [this](int32_t x, int32_t y) {
      const uint8_t c = screen_.At(x, y);
      return c == sample_world::kTitleFontInk ? '#' : c != 0 ? '+' : '.';
    };
    std::vector<uint32_t> front;
    if (GetParam() != Renderer::kSoftware) {
      AccelClear();
      DrawTextString(slot);
      BoardSwap(1);
      front.assign(size_t(kBoardWidth) * kBoardHeight, 0);
      BoardReadFront(front.data());
      at = [this, &front](int32_t x, int32_t y) {
        const uint32_t c = front[size_t(y) * kBoardWidth + size_t(x)] & 0xFFFFFF;
        return c == ink_ ? '#' : c != 0 ? '+' : '.';
      };
    }
    std::vector<DrawnGlyph> out;
    for (const Placed& g : placed) {
      DrawnGlyph d{g.glyph, {}};
      for (int32_t y = g.y1; y < g.y2; ++y) {
        std::string row;
        for (int32_t x = g.x1; x < g.x2; ++x) row += at(x, y);
        d.picture.push_back(row);
      }
      out.push_back(d);
    }
    return out;
  }

  // The page as it stands (every text drawn) written as a PNG for a person
  // to look at; returns its path.
  std::string WritePagePng() {
    const std::string path = ::testing::TempDir() + "controls_page_" + RendererName({GetParam(), 0}) + ".png";
    if (GetParam() != Renderer::kSoftware) {
      AccelClear();
      DrawTextStrings();
      BoardSwap(1);
      std::vector<uint32_t> front(size_t(kBoardWidth) * kBoardHeight, 0);
      BoardReadFront(front.data());
      WriteRgbPng(path, front.data(), kBoardWidth, kBoardHeight);
      return path;
    }
    screen_.Fill(0);
    S_ResetDrawList();
    DrawTextStrings();
    S_FlushDrawList();
    uint8_t palette[768];
    for (int32_t i = 0; i < 768; ++i) palette[i] = uint8_t((level_palette[i] & 63) * 4);
    WritePalettePng(path, screen_.pixels.data(), screen_.width, screen_.height, palette);
    return path;
  }

  TestScreen screen_{320, 200, 0};
  uint32_t ink_ = 0;
};

TEST_P(ControlsFontTest, EveryGlyphOfThePageKeepsItsStrokesApartAtHalfWidth) {
  SCOPED_TRACE("the page as it opens is in " + WritePagePng());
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

  // The v narrows to a point at its foot, as a u does not: going down, no
  // row of its ink is wider than the one above, and from its top to its
  // foot it takes at least three widths (a u keeps its width down to its
  // round foot, two widths; the v of four dots was such a u).
  const int32_t v = GlyphOfCharacter('v');
  for (const auto* pictures : {&full_of, &half_of}) {
    const auto drawn = pictures->find(v);
    ASSERT_NE(drawn, pictures->end()) << "the page shows no v";
    std::set<int32_t> widths;
    int32_t above = 1 << 30;
    for (const std::string& row : drawn->second) {
      const size_t first = row.find('#'), last = row.rfind('#');
      if (first == std::string::npos) continue;
      const auto width = int32_t(last - first + 1);
      EXPECT_LE(width, above) << "the v widens going down " << (pictures == &half_of ? "at half" : "at full")
                              << " width\n"
                              << Drawing(drawn->second);
      above = width;
      widths.insert(width);
    }
    EXPECT_GE(widths.size(), 3u) << "the v does not narrow to a point "
                                 << (pictures == &half_of ? "at half" : "at full") << " width\n"
                                 << Drawing(drawn->second);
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

INSTANTIATE_TEST_SUITE_P(EachRenderer, ControlsFontTest,
                         ::testing::Values(Renderer::kSoftware, Renderer::kAccelerator,
                                           Renderer::kAcceleratorMipmapped),
                         RendererName);

}   // namespace
