/*
 * Points the machine's drive root at a temporary folder and checks how DOS drive paths map to
 * lower-case drive_ folders below it. MapDrivePath matches names against existing folders whatever
 * their case, and keeps names that do not exist yet as written. It refuses paths with no root
 * after the drive, "..", links, extra colons and drives that are not letters. The directory, open
 * and remove calls take the same drive paths and refuse the same escapes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/machine/files.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class DriveFilesTest : public MachineTest {
 protected:
  // The root is set after the base SetUp and cleared before the base TearDown, so drive paths map
  // into drives_ only while this test runs.
  void SetUp() override {
    MachineTest::SetUp();
    MachineSetDriveRoot(drives_.path());
  }
  void TearDown() override {
    MachineSetDriveRoot("");
    MachineTest::TearDown();
  }
  TempDir drives_;
};

TEST_F(DriveFilesTest, DrivePathsStayInsideTheirDriveFolder) {
  std::filesystem::create_directories(drives_.path() + "/drive_c/Games");
  // LINK points at dir_, outside the drive root, so any path through it, or naming it, must be
  // refused.
  std::filesystem::create_directory_symlink(dir_.path(), drives_.path() + "/drive_c/LINK");
  struct Case {
    const char* dos;
    const char* expected;   // below the drive root, "" when refused
  } cases[] = {
      {"C:\\KELVPATH.BAT", "drive_c/KELVPATH.BAT"},
      {"c:\\GAMES\\KELV.EXE", "drive_c/Games/KELV.EXE"},
      {"D:\\X", "drive_d/X"},
      {"C:\\", "drive_c"},
      {"C:\\..\\drive_d\\X", ""},
      {"C:\\GAMES\\..\\..\\X", ""},
      {"C:\\LINK\\X", ""},
      {"C:\\LINK", ""},
      {"C:X", ""},
      {"C:", ""},
      {"C:\\A:B", ""},
      {"KELVPATH.BAT", ""},
      {"1:\\X", ""},
  };
  for (const Case& c : cases) {
    std::string host;
    const bool ok = MapDrivePath(c.dos, &host);
    // An empty expected string marks a refused path; any other one is the mapped path below
    // drives_.
    if (c.expected[0] == '\0') {
      EXPECT_FALSE(ok) << c.dos;
    } else {
      EXPECT_TRUE(ok) << c.dos;
      EXPECT_EQ(host, drives_.path() + "/" + c.expected) << c.dos;
    }
  }
}

TEST_F(DriveFilesTest, DirectoriesAreMadeOneLevelAtATimeAndFilesOpenBelowThem) {
  EXPECT_FALSE(MachineIsDirectory("C:\\KELVARN"));
  EXPECT_TRUE(MachineMakeDirectory("C:\\KELVARN"));
  EXPECT_TRUE(MachineMakeDirectory("C:\\KELVARN"));   // an existing one is fine
  EXPECT_TRUE(MachineIsDirectory("c:\\kelvarn"));
  // Only the last component is created, so a missing parent makes it fail.
  EXPECT_FALSE(MachineMakeDirectory("C:\\A\\B"));   // no parents made
  EXPECT_FALSE(MachineMakeDirectory("C:\\..\\OUT"));
  std::FILE* f = MachineOpenFile("C:\\KELVARN\\HMISET.CFG", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("x", f);
  std::fclose(f);
  EXPECT_TRUE(std::filesystem::exists(drives_.path() + "/drive_c/KELVARN/HMISET.CFG"));
  EXPECT_EQ(MachineOpenFile("C:\\..\\escape", "wb"), nullptr);
  EXPECT_TRUE(MachineRemoveFile("C:\\KELVARN\\hmiset.cfg"));
  // The refused open must not have created escape in dir_.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/escape"));
}

}   // namespace
