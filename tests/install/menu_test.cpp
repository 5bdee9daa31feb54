/*
 * Checks the installer's menus without running the program. Each walk builds one screen directly
 * from a chosen mode, state and highlighted item, feeds inputs through MenuStep, and after every
 * step compares the state, the highlight and the slot texts. Two further tests check how the start
 * name and C:\KELVPATH.BAT choose the mode, and which typed install directories
 * ValidateInstallPath accepts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/text.h"
#include "install/setup.h"
#include "install/setup_sound.h"
#include "platform/sound.h"
#include "tests/install/install_fixture.h"

namespace {

// Bits of setup_input. A step passes one of them, or 0 when it types a scan code instead.
constexpr int32_t kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8, kDel = 0x400, kBack = 0x800;
constexpr int32_t kSel = 0x100000, kEsc = 0x200000;

// One step of a walk: the input (or a typed scan code) and what follows.
struct Step {
  // One of the input bits above, or 0 for a step that only types.
  int32_t input;
  // A scan code for the directory editor, such as 45 for X or 53 for a backslash; 0 when nothing
  // is typed.
  int32_t typed;
  int32_t state;       // expected state after the step
  int32_t item;        // expected highlighted slot (-1: not looked at)
  const char* slot2;   // expected text of slot 2 (null: not looked at)
};

// A walk's starting screen and the steps taken from it.
struct Walk {
  const char* name;
  // setup_mode at the start: the walks use 0 for sound-only screens, 1 for the main menu when not
  // installed and 2 when installed.
  int32_t mode;
  int32_t state;
  int32_t item;
  std::vector<Step> steps;
  std::vector<std::string> lines;   // slots 2-5 at the end when not empty
};

class MenuWalkTest : public InstallTest {
 protected:
  // Each walk starts from cleared text slots, no device id and default driver settings, so choices
  // made in one walk cannot carry into the next. BuildSetupMenu then draws the given state with
  // the given item highlighted.
  void Start(int32_t mode, int32_t state, int32_t item) {
    ResetTextStrings();
    setup_mode = mode;
    setup_item = item;
    card_chain = 0;
    sound_device_id = -1;
    driver_settings = KitDriverSettings{};
    BuildSetupMenu(state);
  }
};

TEST_F(MenuWalkTest, WalksGoWhereTheTablesSay) {
  // In the second walk, Down moves from item 6 to 7. Select then opens state 3 with "No Sound
  // Card" in slot 2, and a second Select returns to state 2 on item 9, with "N/A" for port, DMA
  // and IRQ.
  const Walk walks[] = {
      {"sound setup: Esc does nothing", 0, 2, 6, {{kEsc, 0, 2, 6, nullptr}}, {}},
      {"no sound card: back on Continue with N/A lines",
       0,
       2,
       6,
       {{kDown, 0, 2, 7, nullptr}, {kSel, 0, 3, 2, "No Sound Card"}, {kSel, 0, 2, 9, nullptr}},
       {"No Sound Card", "Port: N/A", "DMA: N/A", "IRQ: N/A"}},
      {"a card with ports only returns after the port",
       0,
       3,
       2,
       {{kDown, 0, 3, 3, nullptr},
        {kDown, 0, 3, 4, nullptr},
        {kDown, 0, 3, 5, nullptr},
        {kDown, 0, 3, 6, nullptr},
        {kDown, 0, 3, 7, nullptr},
        {kDown, 0, 3, 8, nullptr},
        {kDown, 0, 3, 9, nullptr},
        {kDown, 0, 3, 10, nullptr},
        {kDown, 0, 3, 11, nullptr},
        {kDown, 0, 3, 12, nullptr},
        {kDown, 0, 3, 13, nullptr},
        {kDown, 0, 3, 14, nullptr},
        {kSel, 0, 4, 2, "530"},
        {kDown, 0, 4, 3, nullptr},
        {kSel, 0, 2, 9, nullptr}},
       {"NewMedia .WAVJammer", "Port: 640", "DMA: N/A", "IRQ: N/A"}},
      {"a chain through port, DMA and IRQ",
       0,
       3,
       2,
       {{kDown, 0, 3, 3, nullptr},
        {kDown, 0, 3, 4, nullptr},
        {kSel, 0, 4, 2, "220"},
        {kDown, 0, 4, 3, nullptr},
        {kSel, 0, 5, 2, "0"},
        {kDown, 0, 5, 3, nullptr},
        {kDown, 0, 5, 4, nullptr},
        {kDown, 0, 5, 4, nullptr},
        {kSel, 0, 6, 2, "2"},
        {kDown, 0, 6, 3, nullptr},
        {kDown, 0, 6, 4, nullptr},
        {kSel, 0, 2, 9, nullptr}},
       {"Sound Blaster Pro", "Port: 240", "DMA: 3", "IRQ: 7"}},
      {"a port line without a card does nothing",
       0,
       2,
       6,
       {{kUp, 0, 2, 5, nullptr},
        {kUp, 0, 2, 4, nullptr},
        {kUp, 0, 2, 3, nullptr},
        {kUp, 0, 2, 3, nullptr},
        {kSel, 0, 2, 3, nullptr}},
       {}},
      {"main menu, not installed: Install, then Esc back",
       1,
       0,
       2,
       {{kDown, 0, 0, 3, nullptr},
        {kDown, 0, 0, 3, nullptr},
        {kUp, 0, 0, 2, "Install"},
        {kSel, 0, 1, -1, "C:\\KELVARN~"},
        {kEsc, 0, 0, 2, "Install"}},
       {}},
      {"main menu, installed: Sound Setup and back",
       2,
       0,
       2,
       {{kDown, 0, 0, 3, "Start Game"},
        {kSel, 0, 2, 6, nullptr},
        {kEsc, 0, 0, 3, "Start Game"},
        {kDown, 0, 0, 4, nullptr},
        {kSel, 0, -1, -1, nullptr}},
       {}},
      {"directory editor: digits and nine letters refused, Esc restores",
       1,
       1,
       2,
       {{0, 2, 1, -1, "C:\\KELVARN~"},       // "1"
        {0, 45, 1, -1, "C:\\KELVARNX~"},     // "X": eight letters
        {0, 21, 1, -1, "C:\\KELVARNX~"},     // "Y": a ninth letter
        {0, 53, 1, -1, "C:\\KELVARNX\\~"},   // "\"
        {0, 21, 1, -1, "C:\\KELVARNX\\Y~"},
        {kLeft, 0, 1, -1, "C:\\KELVARNX\\~Y"},
        {kLeft, 0, 1, -1, "C:\\KELVARNX~\\Y"},
        {kBack, 0, 1, -1, "C:\\KELVARN~\\Y"},
        {kDel, 0, 1, -1, "C:\\KELVARN~Y"},
        {kRight, 0, 1, -1, "C:\\KELVARNY~"},
        {kRight, 0, 1, -1, "C:\\KELVARNY~"},
        {kEsc, 0, 0, 2, "Install"}},
       {}},
      {"directory editor: the three keys that type a backslash",
       1,
       1,
       2,
       {{0, 86, 1, -1, "C:\\KELVARN\\~"},   // the 102-key keyboard's key left of Z
        {0, 44, 1, -1, "C:\\KELVARN\\Z~"},
        {0, 181, 1, -1, "C:\\KELVARN\\Z\\~"},   // keypad "/"
        {kBack, 0, 1, -1, "C:\\KELVARN\\Z~"},
        {0, 53, 1, -1, "C:\\KELVARN\\Z\\~"},
        {kEsc, 0, 0, 2, "Install"}},
       {}},
      {"complete setup: Esc back, Exit quits",
       0,
       7,
       2,
       {{kEsc, 0, 2, 8, nullptr},
        {kDown, 0, 2, 9, nullptr},
        {kSel, 0, 7, 2, "Save Settings"},
        {kDown, 0, 7, 3, nullptr},
        {kSel, 0, -1, -1, nullptr}},
       {}},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.name);
    Start(w.mode, w.state, w.item);
    int32_t state = w.state;
    for (size_t i = 0; i < w.steps.size(); ++i) {
      const Step& s = w.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      // Each step passes through the same input, update and rebuild that MenuStep describes, so
      // the state returned is the next screen, or -1 once the program ends.
      state = MenuStep(state, s.input, s.typed);
      // A wrong state stops the walk, since every later step would act on a different screen.
      ASSERT_EQ(state, s.state);
      if (s.item >= 0) {
        EXPECT_EQ(setup_item, s.item);
      }
      if (s.slot2 != nullptr) {
        EXPECT_EQ(SetupString(2), s.slot2);
      }
      // Only a live screen where the step checks the item has a highlight; the highlighted slot
      // must carry the background flag.
      if (state >= 0 && s.item >= 0) {
        ASSERT_NE(setup_strings[setup_item], nullptr);
        EXPECT_TRUE(setup_strings[setup_item]->text_flags & kTextBackground) << "the highlight is on its item";
      }
    }
    // After the last step, slots 2 to 5 hold the card's name and its port, DMA and IRQ lines.
    for (size_t i = 0; i < w.lines.size(); ++i) EXPECT_EQ(SetupString(int32_t(2 + i)), w.lines[i]);
  }
  // 10 is the length of "C:\KELVARN", the end of the default text, where the walks show the cursor
  // marker "~" after Esc has restored it.
  EXPECT_EQ(install_path_cursor, 10);
}

// The mode comes from the start name and from C:\KELVPATH.BAT. In these cases, every name that
// gives the not-installed menu gives the installed one once the file exists, and "setup" gives the
// sound setup alone either way. "installk.exe" gives the sound setup as well, while
// "C:\CD\INSTALLK.EXE" gives the install menu.
TEST_F(MenuWalkTest, TheFirstScreensByStartName) {
  struct Case {
    const char* argv0;
    bool kelvpath;
    int32_t mode;
  } cases[] = {
      {"install", false, kSetupNotInstalled},
      {"/usr/games/install", false, kSetupNotInstalled},
      {"C:\\CD\\INSTALLK.EXE", false, kSetupNotInstalled},
      {"installk.exe", false, kSetupSoundOnly},   // the name compares exactly
      {"setup", false, kSetupSoundOnly},
      {"install", true, kSetupInstalled},
      {"setup", true, kSetupSoundOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv0);
    // Each case starts without drive C, so only a case that writes KELVPATH.BAT finds an
    // installation.
    std::filesystem::remove_all(DriveC());
    if (c.kelvpath) {
      // The folder the file names is made too, since a KELVPATH.BAT naming a folder that does not
      // exist counts as no installation.
      std::filesystem::create_directories(DriveC() + "/KELVARN");
      WriteFile(DriveC() + "/KELVPATH.BAT", "C:\\KELVARN\\KELV.EXE");
    }
    EXPECT_EQ(SetupModeFromName(c.argv0), c.mode);
  }
}

// Paths are checked as they are typed, so prefixes such as "", "C" and "C:" pass. After "C:\",
// each component holds at most eight uppercase letters, and "~" does not count toward them. Empty
// components pass, while digits, lowercase, spaces, "..", a second colon or a missing colon after
// the letter fail.
TEST(ValidateInstallPathTest, LettersOnlyComponentsOfUpToEight) {
  struct Case {
    const char* text;
    int32_t valid;
  } cases[] = {
      {"", 1},
      {"~", 1},
      {"C", 1},
      {"C:", 1},
      {"C:\\", 1},
      {"C:\\KELVARN", 1},
      {"C:\\KELV~ARN", 1},
      {"C:\\ABCDEFGH", 1},
      {"C:\\ABCDEFGHI", 0},
      {"C:\\GAMES\\KELVARN", 1},
      {"C:\\KELV1", 0},
      {"c:\\KELVARN", 0},
      {"C:\\kelvarn", 0},
      {"C\\KELVARN", 0},
      {"C::\\", 0},
      {"C:\\A:", 0},
      {"C:\\\\", 1},
      {"1:\\", 0},
      {"C:\\..", 0},
      {"C:\\A B", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateInstallPath(c.text), c.valid) << c.text;
}

}   // namespace
