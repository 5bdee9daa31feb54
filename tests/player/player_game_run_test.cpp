// The game run headless through its request loop on a writer-made level:
// the run key held from the start moves Vessa down a corridor onto the
// sector whose trigger ends the level, and the frames shown change as she
// runs.
#include <set>

#include "kernel/game/game_flow.h"
#include "kernel/game/logic.h"
#include "kernel/game/program_start.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/system.h"
#include "kernel/world/triggers.h"
#include "platform/host/headless/headless.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "render/display.h"
#include "tests/player/player_fixture.h"
#include "tests/support/png_writer.h"

namespace {

// Hashes of the frames drawn, one per present.
std::vector<uint64_t> drawn;

uint64_t FrameBufferHash() {
  uint64_t h = 1469598103934665603ull;
  const size_t n = size_t(game_surface.width) * size_t(game_surface.height);
  for (size_t i = 0; i < n && game_surface.buffer; ++i) {
    h ^= game_surface.buffer[i];
    h *= 1099511628211ull;
  }
  return h;
}

class PlayerGameRunTest : public PlayerTest {};

// A corridor of 1 x 10 sectors; the trigger that ends the level lies on
// sector row 8.
level_writer::LevelPlan Corridor() {
  level_writer::LevelPlan plan;
  player_kit::AddPlayerKit(plan);
  plan.AddRoom(0, 0, 3, 10, 0, -2048);
  plan.SetFloorData(0, 1, 8,
                    {level_writer::Trigger(kTriggerPlain, 0, {level_writer::TriggerAction(kActionEndLevel, 0)})});
  const int16_t n = plan.AddItem(kObjPlayer, 0, 1536, 0, 1536);
  plan.items[size_t(n)].yaw = 0;
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

TEST_F(PlayerGameRunTest, HoldingRunCarriesVessaOntoTheEndOfTheLevel) {
  Write(Corridor(), 2);
  S_SetupSystem();
  S_ApplyViewWindow();   // the game display's view window
  // At the end of every logic frame the picture drawn last is shown through
  // the platform's frame copy, and the frame takes the two ticks a presented
  // frame waits for; a run that never ends meets the watchdog.
  drawn.clear();
  logic_frame_observer = [] {
    drawn.push_back(FrameBufferHash());
    ShowScreen();
    HeadlessAdvance(2 * kNsPerTick);
  };
  HeadlessSetWatchdog(int64_t(60) * 1000000000);
  HeadlessKeyDown(200, 0);   // the run key (up arrow) from the start

  int32_t request = -1;
  try {
    request = PlayLevel(2);
  } catch (const HeadlessExit& e) {
    FAIL() << "the program ended: " << e.error_text;
  }
  EXPECT_EQ(request, kRequestLevelComplete | 2);
  ASSERT_NE(player_item, nullptr);
  EXPECT_EQ(player_item->current_state, kStateRun);
  EXPECT_EQ(player_item->pose.x, 1536);
  EXPECT_GE(player_item->pose.z, 8 * 1024);   // on the trigger's sector
  EXPECT_LT(player_item->pose.z, 9 * 1024);
  EXPECT_EQ(player_item->pose.y, 0);

  // She ran about 7 sectors at 48 a frame: well over a hundred logic
  // frames; the pictures drawn between them differ as she moves.
  ASSERT_GE(drawn.size(), 100u);
  const std::set<uint64_t> hashes(drawn.begin(), drawn.end());
  EXPECT_GE(hashes.size(), drawn.size() / 3);
  if (hashes.size() < drawn.size() / 3) {
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = uint8_t(level_palette[i] * 4);
    const std::string path = ::testing::TempDir() + "player_run.png";
    WritePalettePng(path, game_surface.buffer, game_surface.width, game_surface.height, palette);
    ADD_FAILURE() << "last frame in " << path;
  }
}

}   // namespace
