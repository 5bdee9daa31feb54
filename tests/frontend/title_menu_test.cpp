#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "frontend/inventory.h"
#include "frontend/text.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_order.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/savegame.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "render/frame_present.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/text_view.h"
#include "tests/support/title_kit.h"

namespace {

using title_kit::KeyScript;
using title_kit::KeyStep;
namespace tk = title_kit;

// The title menu driven with scripted keys, one step per presented frame.
class TitleMenuTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    tk::WriteTitleData(dir_.path());
    shots.clear();
    texts_at.clear();
    levels_shown.clear();
  }
  static KeyScript* script;
  // The levels the presented frames showed, each run of one level noted once.
  static std::vector<int32_t> levels_shown;
  static std::map<std::string, uint64_t> shots;
  static std::map<std::string, std::vector<std::string>> texts_at;
  static std::map<std::string, std::string> pngs;
  // A step that waits and then records the screen and the texts under `name`.
  static KeyStep Shot(const std::string& name, int32_t wait) {
    KeyStep s;
    s.wait = wait;
    s.at_end = [name] {
      shots[name] = tk::ScreenHash();
      texts_at[name] = ActiveTextStrings();
      // Written every time (cheap), so a mismatch can be looked at.
      pngs[name] = tk::SaveScreenPng("title_menu_" + name);
    };
    return s;
  }
  static KeyStep Key(uint8_t key, int32_t wait = 24) { return KeyStep{key, 1, wait, nullptr}; }
  // From a level: the passport's exit page, back to the title.
  static std::vector<KeyStep> ExitToTitleFromLevel() {
    return {Key(tk::kKeyEsc, 30),   Key(tk::kKeyDown, 30),  Key(tk::kKeyEnter, 40),
            Key(tk::kKeyRight, 20), Key(tk::kKeyRight, 20), Key(tk::kKeyEnter, 70)};
  }
  static std::vector<KeyStep> Joined(std::initializer_list<std::vector<KeyStep>> parts) {
    std::vector<KeyStep> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
  HeadlessExit Run(std::vector<KeyStep> steps) {
    KeyScript s(std::move(steps));
    script = &s;
    HeadlessOnPresent([] {
      script->Advance();
      if (levels_shown.empty() || levels_shown.back() != active_level) levels_shown.push_back(active_level);
    });
    HeadlessExit result{-1, ""};
    try {
      KelvMain(0, nullptr);
    } catch (const HeadlessExit& e) {
      result = e;
    }
    EXPECT_TRUE(s.AtLastStep()) << "the program ended after " << s.Frames() << " frames, before its script";
    script = nullptr;
    return result;
  }
  // Compares a recorded screen with its expected hash; writes a PNG when they differ.
  static void ExpectShot(const std::string& name, uint64_t expected) {
    ASSERT_TRUE(shots.count(name)) << name;
    if (shots[name] == expected) return;
    ADD_FAILURE() << name << ": hash 0x" << std::hex << shots[name] << ", expected 0x" << expected
                  << "; the screen is in " << pngs[name];
  }
};
KeyScript* TitleMenuTest::script = nullptr;
std::vector<int32_t> TitleMenuTest::levels_shown;
std::map<std::string, uint64_t> TitleMenuTest::shots;
std::map<std::string, std::vector<std::string>> TitleMenuTest::texts_at;
std::map<std::string, std::string> TitleMenuTest::pngs;

TEST_F(TitleMenuTest, NewGameFromTheTitleThenExitToTitleAndExitTheGame) {
  const HeadlessExit e = Run({
      Shot("title_ring", 20),   Key(tk::kKeyRight, 16), Shot("title_turned", 1),
      Key(tk::kKeyLeft, 16),    Key(tk::kKeyEnter, 40), Shot("passport_new_game", 1),
      Key(tk::kKeyEnter, 70),                            // new game: level 1 loads
      Shot("level_one", 1),     Key(tk::kKeyEsc, 30),    // the inventory: the main ring
      Shot("main_ring", 1),     Key(tk::kKeyDown, 30),   // the options ring
      Key(tk::kKeyEnter, 40),                            // the passport: no saves, on the save page
      Shot("passport_save", 1), Key(tk::kKeyRight, 20), Shot("passport_exit_to_title", 1),
      Key(tk::kKeyEnter, 70),   // back at the title
      Key(tk::kKeyEnter, 40),   Key(tk::kKeyRight, 20), Shot("passport_exit_game", 1),
      Key(tk::kKeyEnter, 60),   // the game ends here
  });
  EXPECT_EQ(e.code, 0) << e.error_text;
  // The requests the title returned: the title level, then level 1, then the
  // title again (from memory: level 1 replaced it, so it loads again).
  EXPECT_EQ(levels_shown, (std::vector<int32_t>{0, kLevelTitle, 1, kLevelTitle}));   // 0: the start-up pictures
  using V = std::vector<std::string>;
  EXPECT_EQ(texts_at["title_ring"], V{"Game"});              // no ring title on the title menu
  EXPECT_EQ(texts_at["title_turned"], V{"Vessa's Home"});    // turned back to the last item
  EXPECT_EQ(texts_at["passport_new_game"], V{"New Game"});   // no saves: the load page is passed
  EXPECT_EQ(texts_at["main_ring"], (V{"Compass", "INVENTORY", "]", "]"}));
  EXPECT_EQ(texts_at["passport_save"], (V{"Save Game", "OPTION", "[", "["}));
  EXPECT_EQ(texts_at["passport_exit_to_title"], (V{"Exit to Title", "OPTION", "[", "["}));
  EXPECT_EQ(texts_at["passport_exit_game"], V{"Exit Game"});
  ExpectShot("title_ring", 0x4ab9861f66e7f5f8ull);
  ExpectShot("title_turned", 0xcc3cc34416a35392ull);
  ExpectShot("passport_new_game", 0x4941705b6fb1f1d3ull);
  ExpectShot("main_ring", 0x293a076552c1fd1ull);
  ExpectShot("passport_save", 0x2350c10964c76885ull);
  ExpectShot("passport_exit_game", 0x221a5f1188e83accull);
}

TEST_F(TitleMenuTest, SaveAndLoadThroughThePassportFromInsideALevel) {
  static int32_t shots_before_load;
  auto set_shots = [](int32_t n) { return [n] { player.uzi_ammo.shots = n; }; };
  KeyStep after_save{0, 1, 10, [] { player.uzi_ammo.shots = 5; }};
  KeyStep after_load{0, 1, 1, [] { shots_before_load = player.uzi_ammo.shots; }};
  const HeadlessExit e =
      Run(Joined({{
                      KeyStep{0, 1, 20},
                      Key(tk::kKeyEnter, 40),
                      KeyStep{tk::kKeyEnter, 1, 70, set_shots(77)},   // new game; the player carries 77 shots
                      Key(tk::kKeyEsc, 30),
                      Key(tk::kKeyDown, 30),
                      Key(tk::kKeyEnter, 40),   // the save page (no saves yet)
                      Key(tk::kKeyEnter, 10),   // its list
                      Shot("save_list", 1),
                      Key(tk::kKeyEnter, 70),   // slot 1: saved, play goes on
                      after_save,
                      Key(tk::kKeyEsc, 30),
                      Key(tk::kKeyDown, 30),
                      Key(tk::kKeyEnter, 40),   // now the load page comes first
                      Shot("load_page", 1),
                      Key(tk::kKeyEnter, 10),
                      Shot("load_list", 1),
                      Key(tk::kKeyEnter, 80),   // the saved game loads
                      after_load,
                  },
                  ExitToTitleFromLevel(),
                  {
                      Key(tk::kKeyEnter, 40), Key(tk::kKeyRight, 20), Key(tk::kKeyRight, 20),
                      Key(tk::kKeyEnter, 60),   // exit the game
                  }}));
  EXPECT_EQ(e.code, 0) << e.error_text;
  const std::string saved_line = std::string(level_titles[1]) + " 1";
  const auto& list = texts_at["save_list"];
  EXPECT_NE(std::find(list.begin(), list.end(), "- EMPTY SLOT 1 -"), list.end());
  EXPECT_EQ(texts_at["load_page"].at(0), "Load Game");
  const auto& loads = texts_at["load_list"];
  EXPECT_NE(std::find(loads.begin(), loads.end(), saved_line), loads.end());
  EXPECT_EQ(dir_.Read("savegame.0").size(), size_t(75 + 4 + kSaveRecordSize));
  // The loaded game is level 1 again, played as the savegame's level, with
  // the player's record as it was saved (the 5 shots after the save are gone).
  EXPECT_EQ(levels_shown, (std::vector<int32_t>{0, kLevelTitle, 1, kLevelTitle}));   // 0: the start-up pictures
  EXPECT_EQ(shots_before_load, 77);
}

// A slot the list shows but that cannot be read when it is chosen (damaged
// behind the program's back after the start-up scan) is refused: in a level
// play goes on with the game as it was, at the title the title menu comes
// back, and the program still ends normally.
TEST_F(TitleMenuTest, AnUnreadableSlotIsRefusedInTheLevelAndAtTheTitle) {
  static int32_t shots_after_refusal = -1, level_after_refusal = -1;
  const std::string damaged(100, 'x');
  KeyStep damage{0, 1, 10, [this, damaged] {
                   player.uzi_ammo.shots = 5;
                   dir_.Write("savegame.0", damaged);
                 }};
  KeyStep after_refusal{0, 1, 1, [] {
                          shots_after_refusal = player.uzi_ammo.shots;
                          level_after_refusal = active_level;
                        }};
  const HeadlessExit e =
      Run(Joined({{
                      KeyStep{0, 1, 20},
                      Key(tk::kKeyEnter, 40),
                      Key(tk::kKeyEnter, 70),   // new game: level 1
                      Key(tk::kKeyEsc, 30),
                      Key(tk::kKeyDown, 30),
                      Key(tk::kKeyEnter, 40),   // the save page
                      Key(tk::kKeyEnter, 10),
                      Key(tk::kKeyEnter, 70),   // saved in slot 1, play goes on
                      damage,
                      Key(tk::kKeyEsc, 30),
                      Key(tk::kKeyDown, 30),
                      Key(tk::kKeyEnter, 40),   // the load page
                      Key(tk::kKeyEnter, 10),
                      Shot("load_list_in_level", 1),
                      Key(tk::kKeyEnter, 80),   // refused: the level goes on
                      after_refusal,
                  },
                  ExitToTitleFromLevel(),
                  {
                      Key(tk::kKeyEnter, 40),   // the title's load page
                      Key(tk::kKeyEnter, 10), Shot("load_list_at_title", 1),
                      Key(tk::kKeyEnter, 80),   // refused: the title menu again
                      Key(tk::kKeyEnter, 40), Shot("title_passport_after_refusal", 1), Key(tk::kKeyRight, 20),
                      Key(tk::kKeyRight, 20), Key(tk::kKeyEnter, 60),   // exit the game
                  }}));
  EXPECT_EQ(e.code, 0) << e.error_text;
  const std::string saved_line = std::string(level_titles[1]) + " 1";
  for (const char* list : {"load_list_in_level", "load_list_at_title"}) {
    const auto& lines = texts_at[list];
    EXPECT_NE(std::find(lines.begin(), lines.end(), saved_line), lines.end()) << list;
  }
  // No game was loaded from the damaged slot: level 1 ran once, then the title.
  EXPECT_EQ(levels_shown, (std::vector<int32_t>{0, kLevelTitle, 1, kLevelTitle}));   // 0: the start-up pictures
  EXPECT_EQ(level_after_refusal, 1);
  EXPECT_EQ(shots_after_refusal, 5) << "the game was changed by the refused load";
  EXPECT_EQ(texts_at["title_passport_after_refusal"].at(0), "Load Game");
  EXPECT_EQ(dir_.Read("savegame.0"), damaged) << "the refused slot was rewritten";
}

}   // namespace
