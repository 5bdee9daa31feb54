/*
 * Checks platform start-up and shutdown on the headless machine: interrupt hooks, the 60 Hz tick,
 * the key block, the DOS memory table, text-font load and save through the VGA ports, the font
 * melt at start-up, and the whole-file helpers. A fatal path shows up as a thrown HeadlessExit
 * that carries the exit code and the message text. Ticks, keys and tick_hook reach their tables
 * only between InitPlatform and ShutdownPlatform. The fixture frees the surface buffer that
 * InitPlatform leaves set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/machine.h"
#include "platform/machine/ports.h"
#include "platform/machine/video.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"

namespace {

class PlatformTest : public MachineTest {
 protected:
  DisplaySurface surface_;
  void TearDown() override {
    // std::free of null does nothing, so tests that never called InitPlatform tear down too.
    std::free(surface_.buffer);
    surface_.buffer = nullptr;
    MachineTest::TearDown();
  }
};

TEST_F(PlatformTest, StartUpInstallsHooksAndTheSixtyHertzTick) {
  InitPlatform(&surface_, 5);
  EXPECT_EQ(display_surface, &surface_);
  EXPECT_NE(surface_.buffer, nullptr);
  EXPECT_NE(real_mode_buffer, nullptr);
  for (const InterruptHook& h : interrupt_hooks) EXPECT_EQ(h.installed, 1);
  EXPECT_NE(key_block, nullptr);
  EXPECT_GE(tick_event, 0);
  EXPECT_EQ(tick_count, 0);
  // One second gives 60 ticks, and half a second 30 more, 90 in all. After shutdown the count
  // stays at 90.
  HeadlessAdvance(kSecondNs);
  EXPECT_EQ(tick_count, 60);
  HeadlessAdvance(kSecondNs / 2);
  EXPECT_EQ(tick_count, 90);
  ShutdownPlatform();
  for (const InterruptHook& h : interrupt_hooks) EXPECT_EQ(h.installed, 0);
  EXPECT_EQ(key_block, nullptr);
  EXPECT_EQ(tick_event, -1);
  EXPECT_EQ(real_mode_buffer, nullptr);
  EXPECT_EQ(BiosGetVideoMode(), 3);   // back to the text mode it started in
  HeadlessAdvance(kSecondNs);
  EXPECT_EQ(tick_count, 90);
  ShutdownPlatform();   // a second shutdown finds nothing to undo
}

TEST_F(PlatformTest, TickHookRunsOnEveryTick) {
  InitPlatform(&surface_, 7);
  // The counter is static because the hook lambda captures nothing. Advancing 10/60 of a second
  // gives ten ticks.
  static int hooked = 0;
  hooked = 0;
  tick_hook = [] { ++hooked; };
  HeadlessAdvance(10 * kSecondNs / 60);
  EXPECT_EQ(hooked, 10);
  ShutdownPlatform();
}

TEST_F(PlatformTest, KeysReachTheKeyTableOnlyWhileTheHookIsInstalled) {
  InitPlatform(&surface_, 5);
  KbcKeyDown(0x1C, MachineNowNs());
  MachinePoll();
  EXPECT_EQ(key_block->keys[0x1C], 1);
  ShutdownPlatform();
  KbcKeyUp(0x1C, MachineNowNs());
  MachinePoll();   // nobody listens: nothing breaks
}

TEST_F(PlatformTest, FatalExitShutsDownAndFailsWithItsMessage) {
  InitPlatform(&surface_, 5);
  try {
    // The format arguments are expanded into the message, which ends with a newline.
    PlatformFatal("Cannot allocate %s buffer", "Real Mode");
    FAIL() << "PlatformFatal returned";
  } catch (const HeadlessExit& e) {
    EXPECT_NE(e.code, 0);
    EXPECT_EQ(e.error_text, "Cannot allocate Real Mode buffer\n");
  }
  EXPECT_EQ(interrupt_hooks[kHookKeyboard].installed, 0);
  EXPECT_EQ(tick_event, -1);
}

TEST_F(PlatformTest, DosMemoryTableRunsOutAfter32Blocks) {
  uint8_t* blocks[32];
  // Thirty-two blocks fill the table, and the 33rd request takes the fatal path.
  for (auto& b : blocks) b = AllocDosMemory(16);
  try {
    AllocDosMemory(16);
    FAIL();
  } catch (const HeadlessExit& e) {
    EXPECT_NE(e.code, 0);
    EXPECT_EQ(e.error_text, "Cannot allocate Real Mode buffer\n");
  }
  for (auto* b : blocks) FreeDosMemory(b);
  FreeDosMemory(blocks[0]);   // already free: nothing happens
}

// A VGA register through its index and data ports.
uint8_t ReadVgaRegister(uint16_t index_port, uint8_t index) {
  PortOut8(index_port, index);
  return PortIn8(uint16_t(index_port + 1));
}

// Rows 0-15 of every character slot of the font plane.
std::vector<uint8_t> FontPlaneRows() {
  // Glyph c's row r sits at c * kVgaFontSlotBytes + r in the plane, but at c * 16 + r in the
  // packed font that LoadTextFont takes and SaveTextFont gives.
  std::vector<uint8_t> rows;
  for (uint32_t c = 0; c < 256; ++c)
    for (uint32_t r = 0; r < 16; ++r) rows.push_back(VgaFontPlane()[c * kVgaFontSlotBytes + r]);
  return rows;
}

TEST_F(PlatformTest, AFontLoadedAndSavedAgainComesBackWhole) {
  for (const bool monochrome : {false, true}) {
    SCOPED_TRACE(monochrome ? "monochrome" : "colour");
    AllModulesToProgramStart();
    VideoCardConfig config;
    config.monochrome_monitor = monochrome;
    VideoConfigure(config);
    std::vector<uint8_t> font(kTextFontBytes);
    // The pattern changes with both the row and the slot, so a row written to the wrong place
    // shows as wrong.
    for (size_t i = 0; i < font.size(); ++i) font[i] = uint8_t(i * 37 + i / 256);
    // Rows 16-31 of each slot are not the font's; a bit mask left at 0 by
    // someone else must not stop the load.
    std::memset(VgaFontPlane(), 0xA5, kVgaPlaneSize);
    // Writes 0 to index 8 of the graphics controller, through index port 0x3CE and data port
    // 0x3CF.
    PortOut8(0x3CE, 8);
    PortOut8(0x3CF, 0x00);
    LoadTextFont(font.data());
    int wrong_row = 0, touched_tail = 0;
    for (uint32_t c = 0; c < 256; ++c)
      for (uint32_t r = 0; r < kVgaFontSlotBytes; ++r) {
        const uint8_t byte = VgaFontPlane()[c * kVgaFontSlotBytes + r];
        if (r < 16) wrong_row += byte != font[c * 16 + r];
        else touched_tail += byte != 0xA5;
      }
    EXPECT_EQ(wrong_row, 0);
    EXPECT_EQ(touched_tail, 0);
    EXPECT_EQ(VgaFontPlane()[256 * kVgaFontSlotBytes], 0xA5) << "nothing past the 256th slot";
    std::vector<uint8_t> saved(kTextFontBytes, 0);
    SaveTextFont(saved.data());
    EXPECT_EQ(saved, font);
    // Both leave the card in text-mode access.
    EXPECT_EQ(ReadVgaRegister(0x3C4, 4), 0x03);
    EXPECT_EQ(ReadVgaRegister(0x3C4, 2), 0x03);
    EXPECT_EQ(ReadVgaRegister(0x3CE, 5), 0x10);
    // The expected value at index 6 depends on the monitor type that VideoConfigure was given.
    EXPECT_EQ(ReadVgaRegister(0x3CE, 6), monochrome ? 0x0A : 0x0E);
  }
}

// Started from the text screen, start-up melts its font away; started from
// any other mode it leaves the font alone and takes no time for it.
TEST_F(PlatformTest, StartUpFromTheTextScreenMeltsItsFont) {
  // One retrace is 1/70 of a second. The melt's 8 passes of 3 retraces are 24 retraces, so the
  // extra time over the graphics-mode start must lie between 23 and 25 retraces.
  constexpr int64_t kRetraceNs = kSecondNs / 70;
  struct Case {
    const char* what;
    uint8_t start_mode;
    bool every_pixel_set;   // else the card's own font
    bool melts;
  } cases[] = {
      {"text screen, the card's font", 3, false, true},
      {"text screen, every pixel set", 3, true, true},
      {"graphics screen", 0x13, false, false},
  };
  int64_t took[3] = {};
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    AllModulesToProgramStart();
    if (c.every_pixel_set) {
      const std::vector<uint8_t> full(kTextFontBytes, 0xFF);
      LoadTextFont(full.data());
    }
    // AllModulesToProgramStart leaves mode 3, so only the other start modes need setting.
    if (c.start_mode != 3) BiosSetVideoMode(c.start_mode);
    const std::vector<uint8_t> before = FontPlaneRows();
    const int64_t start = MachineNowNs();
    InitPlatform(&surface_, 7);
    took[i] = MachineNowNs() - start;
    EXPECT_EQ(saved_video_mode, c.start_mode);
    const std::vector<uint8_t> after = FontPlaneRows();
    if (c.melts) {
      EXPECT_EQ(std::count(after.begin(), after.end(), 0), kTextFontBytes) << "every glyph blank";
    } else {
      EXPECT_EQ(after, before);
    }
    ShutdownPlatform();
    EXPECT_EQ(BiosGetVideoMode(), c.start_mode);
  }
  // Eight passes, three retraces each.
  for (int i = 0; i < 2; ++i) {
    EXPECT_GT(took[i] - took[2], 23 * kRetraceNs) << cases[i].what;
    EXPECT_LT(took[i] - took[2], 25 * kRetraceNs) << cases[i].what;
  }
  // Back in text mode, the card's font is there again.
  AllModulesToProgramStart();
  const std::vector<uint8_t> card_font = FontPlaneRows();
  InitPlatform(&surface_, 7);
  ShutdownPlatform();
  EXPECT_EQ(FontPlaneRows(), card_font);
}

class FileIoTest : public MachineTest {};

TEST_F(FileIoTest, LoadWholeFileReadsTheFileAndRemembersItsSize) {
  dir_.Write("data/pic.pcx", std::string("\x0a\x05\x01", 3));
  // A backslash path with an upper-case name finds the file written as data/pic.pcx.
  // last_file_size keeps the byte count.
  uint8_t* data = LoadWholeFile("data\\PIC.PCX", nullptr, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(last_file_size, 3);
  EXPECT_EQ(data[1], 0x05);
  std::free(data);
}

TEST_F(FileIoTest, MissingFileIsNullWhenAllowedAndFatalOtherwise) {
  // With kLoadMayFail a missing file gives null. Without it, the fatal message quotes the name and
  // the strerror text of ENOENT.
  EXPECT_EQ(LoadWholeFile("data\\nothing.wav", nullptr, kLoadMayFail), nullptr);
  try {
    LoadWholeFile("data\\nothing.pcx", nullptr, 0);
    FAIL();
  } catch (const HeadlessExit& e) {
    EXPECT_NE(e.code, 0);
    EXPECT_EQ(e.error_text, "Cannot find file 'data\\nothing.pcx':" + std::string(std::strerror(ENOENT)) + "\n");
  }
}

TEST_F(FileIoTest, EmptyFileIsAnOrdinaryFile) {
  dir_.Write("empty.cfg", "");
  uint8_t* data = LoadWholeFile("empty.cfg", nullptr, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(last_file_size, 0);
  std::free(data);
  EXPECT_EQ(GetFileLength("empty.cfg"), 0);
}

TEST_F(FileIoTest, CallersBufferIsNeverOverrun) {
  dir_.Write("big.bin", std::string(100, 'x'));
  uint8_t buffer[64 + 8];
  std::memset(buffer, 0, sizeof buffer);
  // The fourth argument caps the load at 64 bytes. A 100-byte file is fatal before any byte is
  // written, so even the eight spare bytes stay 0.
  EXPECT_THROW(LoadWholeFile("big.bin", buffer, 0, 64), HeadlessExit);
  for (size_t i = 0; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0) << i;
  dir_.Write("fits.bin", std::string(64, 'y'));
  // Exactly 64 bytes fit, and the call returns the caller's buffer. buffer[64] stays 0, so nothing
  // is written past the cap.
  EXPECT_EQ(LoadWholeFile("fits.bin", buffer, 0, 64), buffer);
  EXPECT_EQ(buffer[63], 'y');
  EXPECT_EQ(buffer[64], 0);
}

TEST_F(FileIoTest, SaveWholeFileWritesAndNullDataLeavesTheOldFile) {
  SaveWholeFile("savegame.3", "abcd", 4);
  EXPECT_EQ(dir_.Read("savegame.3"), "abcd");
  // Null data leaves the old file and its length as they were. GetFileLength gives -1 for a
  // missing file.
  SaveWholeFile("savegame.3", nullptr, 4);
  EXPECT_EQ(dir_.Read("savegame.3"), "abcd");
  EXPECT_EQ(GetFileLength("savegame.3"), 4);
  EXPECT_EQ(GetFileLength("missing"), -1);
}

TEST_F(FileIoTest, SaveFailureNamesTheFileWithTwoColons) {
  try {
    SaveWholeFile("nofolder\\x.dat", "a", 1);
    FAIL();
  } catch (const HeadlessExit& e) {
    EXPECT_NE(e.code, 0);
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the quoted name and two colons.
    EXPECT_EQ(e.error_text.rfind("File 'nofolder\\x.dat'::", 0), 0u) << e.error_text;
  }
}

}   // namespace
