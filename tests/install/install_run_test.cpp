#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/text.h"
#include "install/install_files.h"
#include "install/setup.h"
#include "kernel/world/system.h"
#include "platform/machine/files.h"
#include "platform/machine/sound_kit.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "tests/install/install_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/install_writer.h"
#include "tests/support/machine_fixture.h"

namespace {

const char kNoCardConfig[] =
    "\r\n[DIGITAL]\r\nDeviceName  = No Sound Card\r\nDeviceIRQ   = -1\r\nDeviceDMA   = -1\r\n"
    "DevicePort  = 0xffffffff\r\nDeviceID    = 0xffffffff\r\n\r\n[MIDI]\r\nDeviceName  = No MIDI Device\r\n"
    "DevicePort  = 0xffffffff\r\nDeviceID    = 0xffffffff\r\n";
const char kSb16Config[] =
    "\r\n[DIGITAL]\r\nDeviceName  = Sound Blaster 16/AWE32\r\nDeviceIRQ   = 5\r\nDeviceDMA   = 1\r\n"
    "DevicePort  = 0x220\r\nDeviceID    = 0xe016\r\n\r\n[MIDI]\r\nDeviceName  = No MIDI Device\r\n"
    "DevicePort  = 0xffffffff\r\nDeviceID    = 0xffffffff\r\n";

// Install, directory as it stands, then the sound screen.
const std::vector<uint16_t> kToSoundScreen = {kKeyEnter, kKeyEnter};
// From "Auto Detect": detect, down to Continue, Save Settings.
const std::vector<uint16_t> kDetectAndSave = {kKeyEnter, kKeyDown, kKeyDown, kKeyDown, kKeyEnter, kKeyEnter};
// From "Auto Detect": "Manually Select Card", "No Sound Card", Continue, Save Settings.
const std::vector<uint16_t> kNoCardAndSave = {kKeyDown, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter};
// Past a "Setup Failed" screen: keys it ignores, then one it ends on.
const std::vector<uint16_t> kPastTheFailure = {kKeyLeft, kKeyLeft, kKeyEnter};

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string AsString(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The texts of the screens the installer showed (slots 1 and up), one entry
// per change.
std::vector<std::string> shown_screens;

void NoteShownScreen() {
  if (setup_strings[1] == nullptr) return;
  std::string screen;
  for (int32_t slot = 1; slot < kSetupStringCount && setup_strings[slot] != nullptr; ++slot)
    screen += std::string(slot > 1 ? "|" : "") + setup_strings[slot]->text;
  if (shown_screens.empty() || shown_screens.back() != screen) shown_screens.push_back(screen);
}

class InstallRunTest : public InstallTest {
 protected:
  // The machine as the program's next start finds it: every module at its
  // start, the installation source and the drive folders as before.
  void Restart() {
    AllModulesToProgramStart();
    SetupToProgramStart();
    MachineSetDataRoot(Source());
    MachineSetDriveRoot(Drives());
  }
  // Run, noting in shown_screens the screens it showed.
  HeadlessExit RunNotingScreens(const char* name, const std::vector<uint16_t>& keys) {
    shown_screens.clear();
    HeadlessOnPresent(NoteShownScreen);
    const HeadlessExit e = Run(name, keys);
    HeadlessOnPresent(nullptr);
    return e;
  }
  void ExpectInstalledFiles(const std::string& dir) {
    const int32_t sizes[6] = {1048576 + 5000, 3000, 700, 900, 2500, 4096};
    const char* installed[6] = {"kelv.exe", "kelv.sp", "hmidet.386", "hmidrv.386", "setup.exe", "dos4gw.exe"};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(ReadFile(dir + "/" + installed[i]),
                AsString(install_writer::FileBytes(install_writer::kProgramFiles[i], sizes[i])))
          << installed[i];
  }
  // An installation that ends at the source file `name` as a missing one.
  void ExpectInstallEndsMissing(const std::string& name) {
    const HeadlessExit e = Run("install", kToSoundScreen + kNoCardAndSave);
    EXPECT_EQ(e.code, kSetupFatalExitCode);
    EXPECT_NE(e.error_text.find("Cannot find file '" + name + "'"), std::string::npos) << e.error_text;
    EXPECT_FALSE(std::filesystem::exists(DriveC() + "/KELVPATH.BAT"));
  }
  static std::string PatchedPif(const std::string& program, const std::string& directory) {
    std::string pif = AsString(install_writer::PifBytes());
    std::string field1(63, '\0'), field2(64, '\0');
    field1.replace(0, program.size(), program);
    field2.replace(0, directory.size(), directory);
    pif.replace(0x24, 63, field1);
    pif.replace(0x65, 64, field2);
    return pif;
  }
};

TEST_F(InstallRunTest, AWholeInstallationWithTheDetectedCard) {
  const HeadlessExit e = Run("install", kToSoundScreen + kDetectAndSave);
  EXPECT_EQ(e.code, 1) << e.error_text;
  const std::string dir = DriveC() + "/KELVARN";
  ExpectInstalledFiles(dir);
  EXPECT_EQ(ReadFile(dir + "/Kelv.pif"), PatchedPif("C:\\KELVARN\\KELV.EXE", "C:\\KELVARN"));
  EXPECT_EQ(ReadFile(DriveC() + "/KELVPATH.BAT"), "C:\\KELVARN\\KELV.EXE");
  EXPECT_EQ(ReadFile(dir + "/hmiset.cfg"), kSb16Config);
  EXPECT_FALSE(std::filesystem::exists(Source() + "/hmiset.cfg"));

  // A second start finds the installation and offers "Start Game" first.
  Restart();
  const HeadlessExit again = Run("install", {kKeyEnter});
  EXPECT_EQ(again.code, 1) << again.error_text;
  EXPECT_EQ(setup_mode, kSetupInstalled);
}

TEST_F(InstallRunTest, NoSoundCardAndTheProgramInformationFileUnderWindir) {
  setenv("windir", "C:\\WINDOWS", 1);
  std::filesystem::create_directories(DriveC() + "/WINDOWS/PIF");
  const HeadlessExit e = Run("install", kToSoundScreen + kNoCardAndSave);
  EXPECT_EQ(e.code, 1) << e.error_text;
  EXPECT_EQ(ReadFile(DriveC() + "/WINDOWS/PIF/Kelv.pif"), PatchedPif("C:\\KELVARN\\KELV.EXE", "C:\\KELVARN"));
  EXPECT_FALSE(std::filesystem::exists(DriveC() + "/KELVARN/Kelv.pif"));
  EXPECT_EQ(ReadFile(DriveC() + "/KELVARN/hmiset.cfg"), kNoCardConfig);
}

// A windir without a drive letter is a folder below the current one. One that
// would lead out of it, through a linked folder or "..", is a file that
// cannot be created: the installation ends there, fatally, naming it.
TEST_F(InstallRunTest, AProgramInformationPathOutOfTheCurrentFolderIsNotWritten) {
  namespace fs = std::filesystem;
  fs::create_directories(Source() + "/WINDOWS/PIF");
  fs::create_directories(Outside() + "/PIF");
  fs::create_directory_symlink(Outside(), Source() + "/LINKED");
  struct Case {
    const char* windir;
    bool written;   // else a fatal end
  } cases[] = {
      {"WINDOWS", true},
      {"linked", false},
      {"..\\outside", false},
      {"WINDOWS\\..\\LINKED", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windir);
    fs::remove_all(DriveC());
    fs::remove(Source() + "/WINDOWS/PIF/Kelv.pif");
    Restart();
    setenv("windir", c.windir, 1);
    const HeadlessExit e = Run("install", kToSoundScreen + kNoCardAndSave);
    EXPECT_TRUE(fs::is_empty(Outside() + "/PIF"));
    if (c.written) {
      EXPECT_EQ(e.code, 1) << e.error_text;
      EXPECT_EQ(ReadFile(Source() + "/WINDOWS/PIF/Kelv.pif"), PatchedPif("C:\\KELVARN\\KELV.EXE", "C:\\KELVARN"));
      EXPECT_TRUE(fs::exists(DriveC() + "/KELVPATH.BAT"));
    } else {
      EXPECT_EQ(e.code, kSetupFatalExitCode);
      EXPECT_EQ(e.error_text, "File '" + std::string(c.windir) + "\\pif\\Kelv.pif'::" + std::strerror(EACCES) + "\n");
      EXPECT_FALSE(fs::exists(DriveC() + "/KELVPATH.BAT")) << "no installation";
    }
  }
}

TEST_F(InstallRunTest, SaveSettingsWhenInstalledWritesIntoTheInstallDirectory) {
  std::filesystem::create_directories(DriveC() + "/GAMES/KELVARN");
  WriteFile(DriveC() + "/KELVPATH.BAT", "C:\\GAMES\\KELVARN\\KELV.EXE\r\n");
  setenv("BLASTER", "A220 I5 D1 H5 T6", 1);
  const auto before = Tree();
  // "Sound Setup", then down to "Continue" and "Save Settings".
  const HeadlessExit e = Run("install", {kKeyDown, kKeyEnter, kKeyDown, kKeyDown, kKeyDown, kKeyEnter, kKeyEnter});
  EXPECT_EQ(e.code, 1) << e.error_text;
  EXPECT_EQ(setup_mode, kSetupInstalled);
  EXPECT_EQ(ReadFile(DriveC() + "/GAMES/KELVARN/hmiset.cfg"), kSb16Config);
  auto after = Tree();
  after.erase("drives/drive_c/GAMES/KELVARN/hmiset.cfg");
  EXPECT_EQ(after, before) << "nothing but the settings file";
}

TEST_F(InstallRunTest, TheSettingsReplaceALinkAndLeaveItsTargetAlone) {
  // A link at the settings' name and a dangling one at the name the new
  // settings are first written to, both pointing outside.
  WriteFile(Outside() + "/shared.cfg", "outside settings");
  std::filesystem::create_symlink(Outside() + "/shared.cfg", Source() + "/hmiset.cfg");
  std::filesystem::create_symlink(Outside() + "/planted.cfg", Source() + "/hmiset.cfg.new");
  const HeadlessExit e = Run("setup", kDetectAndSave);
  EXPECT_EQ(e.code, 1) << e.error_text;
  EXPECT_EQ(ReadFile(Outside() + "/shared.cfg"), "outside settings");
  EXPECT_FALSE(std::filesystem::exists(Outside() + "/planted.cfg"));
  EXPECT_FALSE(std::filesystem::is_symlink(Source() + "/hmiset.cfg"));
  EXPECT_EQ(ReadFile(Source() + "/hmiset.cfg"), kSb16Config);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Source() + "/hmiset.cfg.new")));
}

TEST_F(InstallRunTest, ExitEndsWithZeroAndWritesNothing) {
  const auto before = Tree();
  const HeadlessExit e = Run("install", {kKeyDown, kKeyEnter});
  EXPECT_EQ(e.code, 0) << e.error_text;
  EXPECT_EQ(Tree(), before);
}

TEST_F(InstallRunTest, TheGameStartsItsSoundFromTheSettingsTheSetupWrote) {
  // The sound setup alone writes into the current folder, where the game runs.
  const HeadlessExit e = Run("setup", kDetectAndSave);
  EXPECT_EQ(e.code, 1) << e.error_text;
  EXPECT_EQ(ReadFile(Source() + "/hmiset.cfg"), kSb16Config);
  EXPECT_TRUE(std::filesystem::is_empty(Drives()));

  AllModulesToProgramStart();
  MachineSetDataRoot(Source());
  EXPECT_EQ(StartSoundDevice(0), 1);
  EXPECT_EQ(sound_device_id, 0xE016);
  EXPECT_EQ(driver_settings.port, 0x220);
  EXPECT_EQ(driver_settings.irq, 5);
  EXPECT_EQ(driver_settings.dma, 1);
  StopSoundDevice();
}

TEST_F(InstallRunTest, AMissingSourceFileIsFatalWithItsOwnExitCode) {
  std::filesystem::remove(Source() + "/hmidrv.386");
  ExpectInstallEndsMissing("hmidrv.386");
}

TEST_F(InstallRunTest, ASourceThatIsAFolderIsAMissingFile) {
  std::filesystem::remove(Source() + "/kelv.sp");
  std::filesystem::create_directory(Source() + "/kelv.sp");
  ExpectInstallEndsMissing("kelv.sp");
}

TEST_F(InstallRunTest, ASourceOverTwoGigabytesIsCopiedByItsWholeLength) {
  // Sparse, so it takes no room; the destination may grow to 8 MiB only, so
  // the copy meets a full disk long before the end instead of filling one.
  std::filesystem::resize_file(Source() + "/kelv.sp", 2147483649u);
  HeadlessExit e{};
  {
    FileSizeLimit full_disk(8u << 20);
    e = Run("install", kToSoundScreen + kNoCardAndSave);
  }
  EXPECT_EQ(e.code, kSetupFatalExitCode) << "not installed as an empty file";
  // The full disk, met past 8 MiB: the length was not cut to 32 bits.
  EXPECT_NE(e.error_text.find("File 'C:\\KELVARN\\kelv.sp'::" + std::string(std::strerror(EFBIG))), std::string::npos)
      << e.error_text;
  EXPECT_FALSE(std::filesystem::exists(DriveC() + "/KELVARN/kelv.sp")) << "no half-copied file";
  EXPECT_FALSE(std::filesystem::exists(DriveC() + "/KELVARN/kelv.sp.new"));
  EXPECT_FALSE(std::filesystem::exists(DriveC() + "/KELVPATH.BAT"));
}

TEST_F(InstallRunTest, BadKelvPathFilesCountAsNotInstalled) {
  std::filesystem::create_directories(DriveC());
  std::filesystem::create_directory_symlink(Outside(), DriveC() + "/LINKED");
  WriteFile(Outside() + "/KELV.EXE", "outside");
  const char* texts[] = {
      "garbage",
      "",
      "C:\\NOWHERE\\KELV.EXE",
      "C:\\..\\..\\outside\\KELV.EXE",
      "C:\\LINKED\\KELV.EXE",
      "..\\KELV.EXE",
      "/tmp/KELV.EXE",
      "D:\\KELV.EXE",
      "C:KELV.EXE",
      "\x01\x02\\\xff\\KELV.EXE",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    WriteFile(DriveC() + "/KELVPATH.BAT", text);
    const auto before = Tree();
    Restart();
    const HeadlessExit e = Run("install", {kKeyDown, kKeyEnter});   // "Exit" of the not-installed menu
    EXPECT_EQ(e.code, 0) << e.error_text;
    EXPECT_EQ(setup_mode, kSetupNotInstalled);
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(InstallRunTest, ADamagedTitleLevelIsFatal) {
  std::string level = ReadFile(Source() + "/data/title.qlv");
  WriteFile(Source() + "/data/title.qlv", level.substr(0, level.size() / 2));
  const auto before = Tree();
  const HeadlessExit e = Run("install", {});
  EXPECT_EQ(e.code, kSetupFatalExitCode);
  EXPECT_NE(e.error_text.find("ERROR: Unable to locate level data"), std::string::npos) << e.error_text;
  EXPECT_EQ(Tree(), before);
}

// What cannot be made is said on the screen, no settings are saved and no
// installation recorded, and the end is no "Finished": a caller must not
// take the settings for saved.
TEST_F(InstallRunTest, WhatCannotBeCreatedIsShownAndTheEndIsNoSuccess) {
  namespace fs = std::filesystem;
  const std::vector<uint16_t> kSaveWhenInstalled = {kKeyDown, kKeyEnter, kKeyDown, kKeyDown,
                                                    kKeyDown, kKeyEnter, kKeyEnter};
  struct Case {
    const char* what;
    const char* program;
    std::string blocked;   // a file stands there, or a folder at a name ending in "hmiset.cfg"
    bool installed;        // C:\KELVPATH.BAT names C:\KELVARN
    std::vector<uint16_t> keys;
    const char* screen;
  } cases[] = {
      {"the install directory", "install", "drives/drive_c/KELVARN", false, kToSoundScreen + kNoCardAndSave,
       "Setup Failed|Unable to install into|C:\\KELVARN|Exit"},
      {"the settings in the new install directory", "install", "drives/drive_c/KELVARN/hmiset.cfg", false,
       kToSoundScreen + kNoCardAndSave, "Setup Failed|Unable to create|C:\\KELVARN\\hmiset.cfg|Exit"},
      {"the settings of the installed game", "install", "drives/drive_c/KELVARN/hmiset.cfg", true, kSaveWhenInstalled,
       "Setup Failed|Unable to create|C:\\KELVARN\\hmiset.cfg|Exit"},
      {"the settings of the sound setup alone", "setup", "source/hmiset.cfg", false, kDetectAndSave,
       "Setup Failed|Unable to create|hmiset.cfg|Exit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Drives());
    fs::remove_all(Source() + "/hmiset.cfg");
    const std::string blocked = root_.path() + "/" + c.blocked;
    if (c.blocked.ends_with("hmiset.cfg")) fs::create_directories(blocked);
    else WriteFile(blocked, "a file");
    if (c.installed) WriteFile(DriveC() + "/KELVPATH.BAT", "C:\\KELVARN\\KELV.EXE");
    Restart();
    // The failure screen waits for a key, like every other; the keys before
    // it (which it ignores) give the copy's progress frames their time.
    const HeadlessExit e = RunNotingScreens(c.program, c.keys + kPastTheFailure);
    EXPECT_EQ(e.code, kSetupFailedExitCode) << e.error_text;
    EXPECT_TRUE(e.error_text.empty()) << e.error_text;
    ASSERT_FALSE(shown_screens.empty());
    EXPECT_EQ(shown_screens.back(), c.screen);
    for (const auto& [name, kind] : Tree()) {
      EXPECT_FALSE(name.ends_with("hmiset.cfg") && kind != "dir") << name << ": settings saved";
      EXPECT_FALSE(name.ends_with(".new")) << name;
    }
    if (!c.installed) {
      EXPECT_FALSE(fs::exists(DriveC() + "/KELVPATH.BAT")) << "no installation";
    }
  }
}

// A setup that fails after the copy leaves no installation behind: the
// program files stay in the install directory, but without C:\KELVPATH.BAT
// the next run offers "Install" again, which then completes it.
TEST_F(InstallRunTest, AFailedSetupIsOfferedAsAnInstallAgain) {
  namespace fs = std::filesystem;
  const std::string dir = DriveC() + "/KELVARN";
  fs::create_directories(dir + "/hmiset.cfg");   // a folder where the settings go
  const HeadlessExit failed = Run("install", kToSoundScreen + kNoCardAndSave + kPastTheFailure);
  ASSERT_EQ(failed.code, kSetupFailedExitCode) << failed.error_text;
  ExpectInstalledFiles(dir);
  EXPECT_FALSE(fs::exists(DriveC() + "/KELVPATH.BAT")) << "the failed setup looks installed";

  Restart();
  const HeadlessExit again = RunNotingScreens("install", {kKeyDown, kKeyEnter});   // "Exit"
  EXPECT_EQ(again.code, 0) << again.error_text;
  EXPECT_EQ(setup_mode, kSetupNotInstalled);
  ASSERT_FALSE(shown_screens.empty());
  EXPECT_EQ(shown_screens.front(), "Kelvarn Setup|Install|Exit");

  fs::remove(dir + "/hmiset.cfg");
  Restart();
  const HeadlessExit installed = Run("install", kToSoundScreen + kNoCardAndSave);
  EXPECT_EQ(installed.code, 1) << installed.error_text;
  EXPECT_EQ(ReadFile(dir + "/hmiset.cfg"), kNoCardConfig);
  EXPECT_EQ(ReadFile(DriveC() + "/KELVPATH.BAT"), "C:\\KELVARN\\KELV.EXE");
}

// A copy that ends half-way (here on a full disk) leaves the file as it was:
// the program an earlier installation put there stays whole, and no part of
// the new one is left beside it.
TEST_F(InstallRunTest, ACopyThatEndsHalfWayLeavesTheFileAsItWas) {
  WriteFile(DriveC() + "/KELVARN/kelv.exe", "the program installed before");
  HeadlessExit e{};
  {
    FileSizeLimit full_disk(64u << 10);
    e = Run("install", kToSoundScreen + kNoCardAndSave);
  }
  EXPECT_EQ(e.code, kSetupFatalExitCode);
  EXPECT_NE(e.error_text.find("File 'C:\\KELVARN\\kelv.exe':"), std::string::npos) << e.error_text;
  const std::string kept = ReadFile(DriveC() + "/KELVARN/kelv.exe");
  EXPECT_TRUE(kept == "the program installed before") << "kelv.exe holds " << kept.size() << " bytes";
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(DriveC() + "/KELVARN"))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"kelv.exe"});
}

}   // namespace
