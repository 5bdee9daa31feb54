// The sample world from its title as a new user meets it: the ring's item
// name is drawn in the font of the title level, in its ink; a new game and a
// save that fails.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/overlay.h"
#include "frontend/text.h"
#include "kernel/game/demo.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level.h"
#include "kernel/world/savegame.h"
#include "kernel/world/system.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/machine/cd_tracks.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/title_kit.h"
#include "tools/sample_world/sample_world.h"

namespace {

namespace tk = title_kit;

class SampleTitleTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    sample_world::WriteSampleWorld(dir_.path());
  }
  // Runs the program from its start with `steps` played into the keys.
  static void Run(std::vector<tk::KeyStep> steps) {
    static tk::KeyScript* script = nullptr;
    tk::KeyScript s(std::move(steps));
    script = &s;
    HeadlessOnPresent([] { script->Advance(); });
    try {
      KelvMain(0, nullptr);
    } catch (const HeadlessExit&) {
    }
    HeadlessOnPresent(nullptr);
    script = nullptr;
  }
};

// Pixels of the lower third of the screen (where the ring's item name
// stands) in the font's bright ink, which neither the picture there (the
// dark ridge) nor the ring's models come near.
int32_t InkPixelsInTheNameArea() {
  int32_t count = 0;
  const int32_t w = game_surface.width, h = game_surface.height;
  for (int32_t y = h * 2 / 3; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t c = game_surface.buffer[size_t(y) * size_t(w) + size_t(x)];
      const uint8_t* rgb = &level_palette[c * 3];
      if (rgb[0] >= 56 && rgb[1] >= 44) ++count;
    }
  }
  return count;
}

TEST_F(SampleTitleTest, TheTitleShowsTheRingItemsName) {
  int32_t ink = -1;
  std::string png;
  std::vector<tk::KeyStep> steps = {tk::KeyStep{0, 1, 60, [&] {
                                                  ink = InkPixelsInTheNameArea();
                                                  png = tk::SaveScreenPng("sample_world_title");
                                                }}};
  for (const tk::KeyStep& s : tk::ExitThroughPassport()) steps.push_back(s);
  Run(steps);
  EXPECT_GT(ink, 60) << "no text in the name area; the screen is in " << png;
}

// Pixels of the last presented picture that are not black.
int32_t LitPixels() {
  int32_t lit = 0;
  for (uint32_t p : HeadlessLastPicture()) lit += (p & 0xffffff) != 0;
  return lit;
}

TEST_F(SampleTitleTest, TheTitleComesBackInColourWhenNoDemoCanPlay) {
  // The title fades to black for the demo after its idle time; with no
  // level to play one it shows again, and must be seen again.
  for (uint8_t& has_demo : levels_with_demo) has_demo = 0;
  HeadlessKeepLastPicture(true);
  int32_t lit_before = -1, lit_after = -1;
  std::vector<tk::KeyStep> steps = {tk::KeyStep{0, 1, 60, [&] { lit_before = LitPixels(); }},
                                    tk::KeyStep{0, 1, 600, [&] { lit_after = LitPixels(); }}};
  for (const tk::KeyStep& s : tk::ExitThroughPassport()) steps.push_back(s);
  Run(steps);
  HeadlessKeepLastPicture(false);
  EXPECT_GT(lit_before, 640 * 480 / 2);
  EXPECT_GT(lit_after, 640 * 480 / 2) << "the title stayed black";
  EXPECT_EQ(last_demo_level, 1) << "no demo was played";
}

// The root mean square of the captured audio between two of its lengths.
double Loudness(size_t from, size_t to) {
  const std::vector<int16_t>& a = HeadlessAudio();
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(a[i]) * a[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

TEST_F(SampleTitleTest, TheTitleMusicPlaysOnWhileAPlayerStaysAtTheTitle) {
  // Music loops only in play, so the title plays its track once: the track
  // lasts a few minutes, and half a minute into the title (a key held, so
  // that no demo starts) it still plays as it did at the start.
  const std::vector<CdTrackFile> tracks = CdFindTrackFiles();
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_GE(tracks[0].frames, int64_t(tracks[0].rate) * 180) << "shorter than three minutes";
  constexpr uint8_t kKeyShift = 42;   // walk: an input that makes no sound
  std::vector<size_t> marks;
  const auto mark = [&marks] { marks.push_back(HeadlessAudio().size()); };
  // Each step's frames, a thirtieth of a second each: marks at 4, 12, 24
  // and 32 seconds into the program.
  std::vector<tk::KeyStep> steps = {tk::KeyStep{kKeyShift, 120, 0, mark}, tk::KeyStep{kKeyShift, 240, 0, mark},
                                    tk::KeyStep{kKeyShift, 360, 0, mark}, tk::KeyStep{kKeyShift, 240, 0, mark}};
  for (const tk::KeyStep& s : tk::ExitThroughPassport()) steps.push_back(s);
  Run(steps);
  ASSERT_EQ(marks.size(), 4u);
  const double early = Loudness(marks[0], marks[1]), late = Loudness(marks[2], marks[3]);
  EXPECT_GT(early, 300) << "no music at the title";
  EXPECT_GT(late, early / 3) << "the title fell silent";
}

// A new game, then F5 and a save into a slot that refuses it (a folder
// stands in the slot file's place): the game says so over the level, plays
// on, lists no save, and the notice goes after its time.
TEST_F(SampleTitleTest, ASaveThatFailsIsShownOverTheGame) {
  dir_.Write("savegame.0/x", "");
  std::string shown, after = "?";
  int32_t level = -1;
  // Slot 1 chosen, the ring closes and play goes on: what shows then, and
  // four seconds later.
  const auto look = [&] {
    level = active_level;
    if (notice_text != nullptr) shown = notice_text->text;
  };
  const auto look_again = [&] { after = notice_text != nullptr ? notice_text->text : ""; };
  std::vector<tk::KeyStep> steps = {tk::KeyStep{0, 1, 60},
                                    tk::KeyStep{tk::kKeyEnter, 1, 40},    // the passport, on its New Game page
                                    tk::KeyStep{tk::kKeyEnter, 1, 200},   // level 1
                                    tk::KeyStep{kScanF5, 2, 60},          // the save page opens on its list
                                    tk::KeyStep{tk::kKeyEnter, 1, 60, look},
                                    tk::KeyStep{0, 1, 120, look_again},
                                    tk::KeyStep{tk::kKeyEsc, 1, 10}};   // the inventory, to leave
  for (const tk::KeyStep& s : tk::ExitThroughPassportFromMainRing()) steps.push_back(s);
  for (const tk::KeyStep& s : tk::ExitThroughPassport()) steps.push_back(s);
  Run(steps);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(shown, "Game Not Saved");
  EXPECT_EQ(after, "") << "the notice stayed";
  EXPECT_EQ(slot_used[0], 0);
  EXPECT_EQ(saved_game_count, 0);
  EXPECT_STREQ(savegame_list_lines[0], "- EMPTY SLOT 1 -");
}

}   // namespace
