#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/file_io.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"

namespace {

class PlatformTest : public MachineTest {
 protected:
  DisplaySurface surface_;
  void TearDown() override {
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

class FileIoTest : public MachineTest {};

TEST_F(FileIoTest, LoadWholeFileReadsTheFileAndRemembersItsSize) {
  dir_.Write("data/pic.pcx", std::string("\x0a\x05\x01", 3));
  uint8_t* data = LoadWholeFile("data\\PIC.PCX", nullptr, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(last_file_size, 3);
  EXPECT_EQ(data[1], 0x05);
  std::free(data);
}

TEST_F(FileIoTest, MissingFileIsNullWhenAllowedAndFatalOtherwise) {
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
  EXPECT_THROW(LoadWholeFile("big.bin", buffer, 0, 64), HeadlessExit);
  for (size_t i = 0; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0) << i;
  dir_.Write("fits.bin", std::string(64, 'y'));
  EXPECT_EQ(LoadWholeFile("fits.bin", buffer, 0, 64), buffer);
  EXPECT_EQ(buffer[63], 'y');
  EXPECT_EQ(buffer[64], 0);
}

TEST_F(FileIoTest, SaveWholeFileWritesAndNullDataLeavesTheOldFile) {
  SaveWholeFile("savegame.3", "abcd", 4);
  EXPECT_EQ(dir_.Read("savegame.3"), "abcd");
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
    EXPECT_EQ(e.error_text.rfind("File 'nofolder\\x.dat'::", 0), 0u) << e.error_text;
  }
}

}   // namespace
