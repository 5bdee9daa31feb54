/*
 * Exercises the config file reader and writer through one IniFile. Each test writes text into the
 * fixture's folder, opens it, makes a section current, then reads or edits items in that section.
 * Edits stay in the file's buffer until CloseIniFile writes them back. The last two tests read the
 * sound card's settings from hmiset.cfg into sound_device_id and driver_settings.
 */
#include <cstring>
#include <string>

#include "platform/config_file.h"
#include "platform/host/headless/headless.h"
#include "platform/sound.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_writer.h"

namespace {

// Holds one IniFile, opened by Open and closed by TearDown. Tests that loop close it themselves
// before the next Open.
class ConfigFileTest : public MachineTest {
 protected:
  // Opens `text` as "test.cfg" and makes [S] current.
  void Open(const std::string& text) {
    dir_.Write("test.cfg", text);
    ASSERT_EQ(OpenIniFile(&ini_, "test.cfg"), 1);
    // Section names match case exactly, so "S" finds "[S]" but "s" would not.
    ASSERT_EQ(FindIniSection(&ini_, "S"), 1);
  }
  // Closes the file before the base fixture's teardown runs, so any pending edits are written back
  // while the fixture's folder is still in use.
  void TearDown() override {
    CloseIniFile(&ini_);
    MachineTest::TearDown();
  }
  // The parsed file that every helper and test shares. The buffer test reads its buffer, length
  // and flags directly.
  IniFile ini_;
};

TEST_F(ConfigFileTest, NumbersReadAsTheInstallerWritesThemAndOtherwise) {
  // Each line follows "[S]\r\n", so it sits in the current section. In "0x1G" the '1' gives 1 and
  // the 'G' counts as -1, so the value is 1 x 16 - 1 = 15. "0xffffffff" wraps in int32_t to -1.
  struct Case {
    const char* line;
    const char* key;
    int32_t found;
    int32_t value;
  } cases[] = {
      {"DevicePort  = 0xffffffff\r\n", "DevicePort", 1, -1},
      {"DevicePort  = 0x220\r\n", "DevicePort", 1, 0x220},
      {"DeviceIRQ=5\r\n", "DeviceIRQ", 1, 5},
      {"DeviceIRQ       =    5\r\n", "DeviceIRQ", 1, 5},
      {"DeviceDMA   = -1\r\n", "DeviceDMA", 1, -1},
      {"DeviceID    = 0x1G\r\n", "DeviceID", 1, 15},           // a non-digit counts as -1
      {"Device      = 7\r\nDeviceIRQ = 5\r\n", "Dev", 1, 7},   // a key matches a longer name
      {"DeviceIRQ   =\r\n", "DeviceIRQ", 0, 0},                // no value
      {"DeviceIRQ\r\nX = 3\r\n", "DeviceIRQ", 0, 0},           // no "=" on its line
      {"DeviceIRQ = 9", "DeviceIRQ", 1, 9},                    // the text ends without CR LF
      {"DeviceIRQ = 9\nDeviceDMA = 1\n", "DeviceIRQ", 1, 9},
      {"aaab = 4\r\n", "aab", 0, 0},   // the scan goes on behind the mismatch, so "aab" is not seen
  };
  // Each case opens the file afresh and closes it at the end, so no read position carries over to
  // the next case.
  for (const Case& c : cases) {
    Open(std::string("[S]\r\n") + c.line);
    int32_t v = 0;
    EXPECT_EQ(GetIniNumber(&ini_, c.key, &v), c.found) << c.line;
    if (c.found) {
      EXPECT_EQ(v, c.value) << c.line;
    }
    CloseIniFile(&ini_);
  }
}

// A comma, a space, or both separate the elements. FindIniItem places the reader at the first
// element, each ReadIniNumber moves on by one, and a read after the last element returns 0.
TEST_F(ConfigFileTest, ValueListsReadElementByElement) {
  for (const char* line : {"L = 220, 240\r\n", "L = 220 240\r\n", "L = 220,240\r\n"}) {
    Open(std::string("[S]\r\n") + line);
    int32_t v = 0;
    ASSERT_EQ(FindIniItem(&ini_, "L"), 1);
    ASSERT_EQ(ReadIniNumber(&ini_, &v), 1);
    EXPECT_EQ(v, 220) << line;
    ASSERT_EQ(ReadIniNumber(&ini_, &v), 1);
    EXPECT_EQ(v, 240) << line;
    EXPECT_EQ(ReadIniNumber(&ini_, &v), 0) << line;
    CloseIniFile(&ini_);
  }
}

// GetIniNumber searches only the current section, so B in [T] stays unseen until [T] is made
// current. Brackets are not part of a section's name.
TEST_F(ConfigFileTest, SectionsMatchCaseAndKeysStayInTheirSection) {
  Open("[S]\r\nA = 1\r\n[T]\r\nB = 2\r\n");
  int32_t v = 0;
  EXPECT_EQ(GetIniNumber(&ini_, "B", &v), 0);
  EXPECT_EQ(FindIniSection(&ini_, "s"), 0);
  EXPECT_EQ(FindIniSection(&ini_, "T"), 1);
  EXPECT_EQ(GetIniNumber(&ini_, "B", &v), 1);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(FindIniSection(&ini_, "[S"), 0);
  EXPECT_EQ(FindIniSection(&ini_, "S]"), 0);
}

// A buffer of 5 holds four characters and the terminator, so "Longer than four" comes back as
// "Long". IsIniYes accepts "yEs" regardless of case.
TEST_F(ConfigFileTest, StringsAreCutToTheirBufferAndTheListGoesOn) {
  Open("[S]\r\nName = Longer than four, next\r\nYes = yEs\r\n");
  char text[5];
  ASSERT_EQ(GetIniString(&ini_, "Name", text, sizeof text), 1);
  EXPECT_STREQ(text, "Long");
  ASSERT_EQ(ReadIniString(&ini_, text, sizeof text), 1);
  EXPECT_STREQ(text, "next");
  EXPECT_EQ(IsIniYes(&ini_, "Yes"), 1);
  EXPECT_EQ(IsIniYes(&ini_, "Name"), 0);
}

// In the expected text the "Gone" line has been removed. Port keeps its 0x form. [NEW] is appended
// after a blank line, and its keys are padded to 12 columns. Name comes before IRQ although IRQ
// was added first, and WriteIniYesNo has replaced "Card" with "Yes". A second AddIniSection with
// the same name returns 0.
TEST_F(ConfigFileTest, EditsAreWrittenBackOnCloseAndReadAgain) {
  Open("[S]\r\nPort = 0x220\r\nGone = 1\r\n");
  ASSERT_EQ(FindIniItem(&ini_, "Port"), 1);
  ASSERT_EQ(WriteIniNumber(&ini_, 0x240), 1);   // stays hexadecimal
  ASSERT_EQ(DeleteIniItem(&ini_, "Gone"), 1);
  ASSERT_EQ(AddIniSection(&ini_, "NEW"), 1);
  EXPECT_EQ(AddIniSection(&ini_, "NEW"), 0);
  ASSERT_EQ(AddIniNumberItem(&ini_, "IRQ", 7, 12, 10), 1);
  ASSERT_EQ(AddIniStringItem(&ini_, "Name", "Card", 12), 1);
  ASSERT_EQ(WriteIniYesNo(&ini_, "Name", 1), 1);
  CloseIniFile(&ini_);
  EXPECT_EQ(dir_.Read("test.cfg"), "[S]\r\nPort = 0x240\r\n\r\n[NEW]\r\nName        = Yes\r\nIRQ         = 7\r\n");
  ASSERT_EQ(OpenIniFile(&ini_, "test.cfg"), 1);
  ASSERT_EQ(DeleteIniSection(&ini_, "NEW"), 1);
  EXPECT_EQ(FindIniSection(&ini_, "NEW"), 0);
}

// A refused edit changes nothing. The modified flag stays clear, and the buffer after the later
// short write shows no trace of the 2000 characters.
TEST_F(ConfigFileTest, AnEditThatWouldOutgrowTheBufferIsRefused) {
  Open("[S]\r\nName = x\r\n");
  const std::string huge(2000, 'y');
  ASSERT_EQ(FindIniItem(&ini_, "Name"), 1);
  EXPECT_EQ(WriteIniString(&ini_, huge.c_str()), 0);
  EXPECT_EQ(ini_.flags & kIniModified, 0);
  EXPECT_EQ(AddIniStringItem(&ini_, "Other", huge.c_str(), 0), 0);
  ASSERT_EQ(WriteIniString(&ini_, "short"), 1);
  EXPECT_EQ(std::string(ini_.buffer, size_t(ini_.length)), "[S]\r\nName = short\r\n");
}

// ReadSoundDeviceConfig returns 1 only once it has read DeviceID, DevicePort, DeviceDMA and
// DeviceIRQ from [DIGITAL].
TEST_F(ConfigFileTest, TheSoundCardComesFromTheDigitalSection) {
  dir_.Write("hmiset.cfg", sound_writer::Hmiset(0xe016, 0x220, 1, 5));
  EXPECT_EQ(ReadSoundDeviceConfig("hmiset.cfg"), 1);
  EXPECT_EQ(sound_device_id, 0xe016);
  EXPECT_EQ(driver_settings.port, 0x220);
  EXPECT_EQ(driver_settings.dma, 1);
  EXPECT_EQ(driver_settings.irq, 5);
}

TEST_F(ConfigFileTest, AMissingFileOrKeyLeavesWhatWasReadBeforeIt) {
  EXPECT_EQ(ReadSoundDeviceConfig("hmiset.cfg"), 0);
  EXPECT_EQ(sound_device_id, -1);
  // DeviceIRQ missing: the chain stops there, the earlier values stay.
  dir_.Write("hmiset.cfg", "[DIGITAL]\r\nDeviceID = 0xe000\r\nDevicePort = 0x240\r\nDeviceDMA = 3\r\n");
  // The 9 set here reads back as 0 even though DeviceIRQ is absent.
  driver_settings.irq = 9;
  EXPECT_EQ(ReadSoundDeviceConfig("hmiset.cfg"), 0);
  EXPECT_EQ(sound_device_id, 0xe000);
  EXPECT_EQ(driver_settings.port, 0x240);
  EXPECT_EQ(driver_settings.dma, 3);
  EXPECT_EQ(driver_settings.irq, 0);
  // The lowercase section is not found, and the id read earlier (0xe000) goes back to -1, so each
  // read resets the id before it looks.
  dir_.Write("hmiset.cfg", "[digital]\r\nDeviceID = 0xe000\r\n");
  EXPECT_EQ(ReadSoundDeviceConfig("hmiset.cfg"), 0);
  EXPECT_EQ(sound_device_id, -1);
  EXPECT_EQ(HeadlessErrorText(), "");
}

}   // namespace
