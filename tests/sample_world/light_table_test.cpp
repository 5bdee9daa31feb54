// The sample world's light tables: every colour a level draws keeps its hue
// on every row, darkened or brightened, until the row has made it near
// black or near white, in every level file the writer makes. The
// accelerator lights a colour by scaling its channels alike, which keeps its
// hue; the software renderer's rows must not turn it into another colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kernel/game/cutscene.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/palette.h"
#include "render/meters.h"
#include "tests/sample_world/sample_world_fixture.h"

namespace {

class LightTableTest : public SampleWorldFixture {};

// Channels are 0..63. A colour whose brightest channel is under 8 (an
// eighth of full light) is near black: the eye reads little hue there, and
// a 6-bit channel has so few steps that one step turns the hue of anything
// but a saturated colour by more than the bound below. One whose darkest
// channel is over 52 is near white: little hue is left to see.
constexpr int32_t kNearBlack = 8, kNearWhite = 52;
// A colour is clearly coloured from a quarter saturation up: the dusky
// stone of the ceiling just counts, the stone greys (a 25th) do not.
constexpr double kColoured = 0.25;
// How far a row may turn a hue. A ramp's dim steps hold its hue only to
// within 60 / (brightest - darkest channel) degrees, whole 6-bit channels
// as they are, and the player's browns go along a texture ramp of their hue
// a few degrees off it (8 at most); a hue a player reads as another colour
// of the same thing, her teal top turned blue, lay 20 to 33 degrees away.
constexpr double kHueBound = 12;

struct Hsv {
  double hue;          // degrees, 0..360
  double saturation;   // 0..1
  int32_t high, low;   // the brightest and darkest channel
};

Hsv HsvOf(int32_t entry) {
  const uint8_t* c = &level_palette[entry * 3];
  const int32_t r = c[0], g = c[1], b = c[2];
  const int32_t high = std::max({r, g, b}), low = std::min({r, g, b});
  const double span = high - low;
  double hue = 0;
  if (span > 0) {
    if (high == r) hue = 60 * (g - b) / span;
    else if (high == g) hue = 120 + 60 * (b - r) / span;
    else hue = 240 + 60 * (r - g) / span;
  }
  return {hue < 0 ? hue + 360 : hue, high > 0 ? span / high : 0, high, low};
}

double HueApart(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

std::string Described(int32_t entry) {
  const uint8_t* c = &level_palette[entry * 3];
  return std::to_string(entry) + " (" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " +
         std::to_string(c[2]) + ")";
}

// The entries a level draws through its light table: its models' and
// statics' flat colours, its texture pages' texels (surfaces, sprites, the
// font), and where the level shows the overlay, the meters' entries, which
// the rings' dimmed background takes through the table with the rest of
// the view.
std::set<int32_t> DrawnEntries(bool with_meters) {
  std::set<int16_t> flat;
  for (int32_t m = 0; m < mesh_pointer_count; ++m) AddFlatColoursOfMesh(mesh_pointers[m], &flat);
  std::set<int32_t> drawn(flat.begin(), flat.end());
  for (int32_t p = 0; p < texture_page_count; ++p) drawn.insert(texture_pages[p], texture_pages[p] + 256 * 256);
  if (with_meters) {
    drawn.insert(kMeterLightColour);
    drawn.insert(std::begin(kHealthMeterFill), std::end(kHealthMeterFill));
    drawn.insert(std::begin(kAirMeterFill), std::end(kAirMeterFill));
  }
  drawn.erase(0);   // clear in sprites and textures, black in the table's every row
  return drawn;
}

TEST_F(LightTableTest, EveryColourALevelDrawsKeepsItsHueOnEveryRow) {
  std::vector<int32_t> levels = {kLevelTitle};
  for (int32_t level = 0; level <= kLastCutSceneLevel; ++level) levels.push_back(level);
  for (int32_t level : levels) {
    ASSERT_EQ(LoadLevelByNumber(level), 1) << level << ": " << message_buffer;
    const std::set<int32_t> drawn = DrawnEntries(level != kLevelTitle && level < kFirstCutSceneLevel);
    int32_t coloured = 0;
    std::vector<std::string> turned;
    for (int32_t c : drawn) {
      const Hsv from = HsvOf(c);
      if (from.saturation < kColoured || from.high < kNearBlack) continue;
      ++coloured;
      for (int32_t row = 0; row < 32; ++row) {
        const int32_t shaded = brightness_table[row * 256 + c];
        const Hsv to = HsvOf(shaded);
        if (to.high < kNearBlack || to.low > kNearWhite) continue;
        // A grey has lost the hue altogether.
        const double apart = to.high == to.low ? 180 : HueApart(from.hue, to.hue);
        if (apart > kHueBound)
          turned.push_back(Described(c) + " on row " + std::to_string(row) + " to " + Described(shaded) + ", " +
                           std::to_string(std::lround(apart)) + " degrees");
      }
    }
    EXPECT_GT(coloured, level == kLevelTitle ? 8 : 60) << "level " << level << ": too few colours to tell";
    std::string first;
    for (size_t i = 0; i < std::min<size_t>(turned.size(), 12); ++i) first += "\n  " + turned[i];
    EXPECT_TRUE(turned.empty()) << "level " << level << ": " << turned.size() << " rows turn a hue of its " << coloured
                                << " colours, among them:" << first;
  }
}

}   // namespace
