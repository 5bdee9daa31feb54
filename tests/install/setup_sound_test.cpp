/*
 * Tests the installer's sound handling: reading a BLASTER value, taking settings from hmiset.cfg,
 * then the BLASTER variable, else no card, detecting a card through the sound kit, playing the
 * test sample through the chosen card, and building a shade row from a palette. The tests share
 * the InstallTest fixture. The sample test also allocates the game pool, loads the setup level and
 * adds a 60 Hz tick event before it plays.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "frontend/text.h"
#include "install/setup.h"
#include "install/setup_level.h"
#include "install/setup_sound.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/system.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/sound_kit.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "tests/install/install_fixture.h"

namespace {

class SetupSoundTest : public InstallTest {};

TEST_F(SetupSoundTest, BlasterValuesAreReadAsFarAsTheyMatch) {
  struct Case {
    const char* value;
    int32_t port, irq, dma;
  } cases[] = {
      {"A220 I5 D1 H5 T6", 0x220, 5, 1},
      {"A240 I7 D3", 0x240, 7, 3},
      {"I5 A220 D1", 0, 0, 0},   // another order: nothing matches
      {"A220 D1 I5", 0x220, 0, 0},
      {"A22x0 I5", 0x22, 0, 0},
      {"Ajunk", 0, 0, 0},
      {"", 0, 0, 0},
      {"A FFFFFFFFFFFFFFFF I99999999999 D-3", 0x7FFFFFFF, 0x7FFFFFFF, -3},   // stops growing
      {"a220 i5 d1", 0, 0, 0},
      // The port may carry C's "0x" in front, as a hexadecimal read takes it.
      {"A0x220 I5 D1", 0x220, 5, 1},
      {"A0X330 I7 D3", 0x330, 7, 3},
      {"A 0x240 I10 D0", 0x240, 10, 0},
      {"A-0x10 I5 D1", -0x10, 5, 1},
      {"A0x I5 D1", 0, 0, 0},   // no digit after it: the 0 alone, then "x" stops
      {"A0xg I5 D1", 0, 0, 0},
      {"A0x0x2 I5 D1", 0, 0, 0},   // one prefix only
      {"A0x22G I5", 0x22, 0, 0},
      {"A00x220 I5 D1", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The outputs start at -9 so the cases show every field is written: a field the parser does
    // not reach comes out 0, never left as it was.
    int32_t port = -9, irq = -9, dma = -9;
    // Fields match only in the order A, I, D, and reading stops at the first mismatch. So "A220 D1
    // I5" gives port 0x220 and zeros, and an overlong number stops at 0x7FFFFFFF.
    ParseBlasterValue(c.value, &port, &irq, &dma);
    EXPECT_EQ(port, c.port);
    EXPECT_EQ(irq, c.irq);
    EXPECT_EQ(dma, c.dma);
  }
}

TEST_F(SetupSoundTest, SettingsComeFromTheFileThenBlasterElseNoCard) {
  // No file and no variable set: the result is 0 and the device id is -1.
  EXPECT_EQ(ReadSetupSoundConfig("hmiset.cfg"), 0);
  EXPECT_EQ(sound_device_id, -1);

  // The lower-case name is also read, and the card it gives carries the id 0xE016.
  setenv("blaster", "A240 I7 D3", 1);
  EXPECT_EQ(ReadSetupSoundConfig("hmiset.cfg"), 1);
  EXPECT_EQ(sound_device_id, 0xE016);
  EXPECT_EQ(driver_settings.port, 0x240);
  setenv("BLASTER", "A220 I5 D1 H5 T6", 1);   // the upper-case name first
  EXPECT_EQ(ReadSetupSoundConfig("hmiset.cfg"), 1);
  EXPECT_EQ(driver_settings.port, 0x220);
  EXPECT_EQ(driver_settings.irq, 5);
  EXPECT_EQ(driver_settings.dma, 1);

  // A file wins over the variable; a device the table lacks shows no card.
  WriteFile(Source() + "/hmiset.cfg",
            "[DIGITAL]\r\nDeviceIRQ   = 7\r\nDeviceDMA   = 3\r\nDevicePort  = 0x240\r\nDeviceID    = 0xe999\r\n");
  EXPECT_EQ(ReadSetupSoundConfig("hmiset.cfg"), 1);
  EXPECT_EQ(sound_device_id, 0xE999);
  // BuildSetupMenu puts sound_device_id back to -1 when the card table lacks the id, here 0xE999
  // from the file, so the lines read as no card.
  ResetTextStrings();
  BuildSetupMenu(kStateSound);
  EXPECT_EQ(sound_device_id, -1);
  EXPECT_EQ(SetupString(2), "No Sound Card");
  EXPECT_EQ(SetupString(3), "Port: N/A");
}

TEST_F(SetupSoundTest, DetectionFindsTheSixteenBitCardOnlyWhenThereIsOne) {
  ResetTextStrings();
  BuildSetupMenu(kStateSound);
  // The headless sound kit has the 16-bit card at first, so detection succeeds and the lines show
  // its port, DMA and IRQ.
  EXPECT_EQ(DetectSoundCard(), 1);
  UpdateSoundCardLines();
  EXPECT_EQ(SetupString(2), "Sound Blaster 16/AWE32");
  EXPECT_EQ(SetupString(3), "Port: 220");
  EXPECT_EQ(SetupString(4), "DMA: 1");
  EXPECT_EQ(SetupString(5), "IRQ: 5");

  // With the card taken out, detection fails and every line falls back to "N/A".
  SoundKitInstallCard(false);
  EXPECT_EQ(DetectSoundCard(), 0);
  UpdateSoundCardLines();
  EXPECT_EQ(sound_device_id, -1);
  EXPECT_EQ(SetupString(2), "No Sound Card");
  EXPECT_EQ(SetupString(5), "IRQ: N/A");
  // Rows the detection order leaves out are never found.
  SoundKitInstallCard(true);
  // Even with the card present, row 11 is not found and row 3 is.
  EXPECT_EQ(TryDetectCard(11), 0);
  EXPECT_EQ(TryDetectCard(3), 1);
}

TEST_F(SetupSoundTest, TheTestSamplePlaysThroughTheChosenCardAndEnds) {
  ASSERT_TRUE(game_pool_allocate());
  ASSERT_EQ(LoadSetupLevel(), 1) << message_buffer;
  tick_event = TimerAddEvent(60, TimerTick);
  // Row 3 with port 0x220, DMA 1 and IRQ 5, the values detection reported for the card.
  SetSoundCard(3, 0x220, 1, 5);
  HeadlessClearAudio();
  EXPECT_EQ(PlayTestSample(0), 1);
  bool loud = false;
  for (int16_t s : HeadlessAudio()) loud = loud || s != 0;
  EXPECT_TRUE(loud) << "the sample reached the speakers";
  // No card: the driver does not start and the test fails quietly.
  SetSoundCard(0, 0, 0, 0);
  EXPECT_EQ(PlayTestSample(0), 0);
}

TEST(ShadeLevelTest, TiesKeepTheHigherIndexAndRowSixteenIsTheColourItself) {
  uint8_t palette[768] = {};
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = uint8_t(i / 4);
    palette[i * 3 + 1] = uint8_t((i * 7) % 64);
    palette[i * 3 + 2] = uint8_t((i * 13) % 64);
  }
  // Colour 201 is made equal to colour 200, so the nearest match for 200 is a tie that must
  // resolve to the higher index, 201.
  for (int k = 0; k < 3; ++k) palette[201 * 3 + k] = palette[200 * 3 + k];
  uint8_t row[256];
  BuildShadeLevel(32, palette, row);
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    // At level 32 each entry maps to a colour with exactly the same RGB, never to a lower index.
    EXPECT_EQ(0, std::memcmp(palette + row[c] * 3, palette + c * 3, 3));
    EXPECT_GE(row[c], c);
  }
  EXPECT_EQ(row[200], 201);
  BuildShadeLevel(0, palette, row);   // twice as bright
  EXPECT_EQ(row[0], 0);
}

}   // namespace
