#include <gtest/gtest.h>

#include <cstdio>

#include "platform/machine/files.h"
#include "tests/support/machine_fixture.h"

namespace {

class FilesTest : public MachineTest {};

TEST_F(FilesTest, ProgramPathsFindFilesWhateverTheirCase) {
  dir_.Write("DATA/Title.QLV", "level");
  dir_.Write("savegame.3", "save");
  struct Case {
    const char* dos;
    const char* expected;   // relative host path, "" when refused
  } cases[] = {
      {"data\\title.qlv", "DATA/Title.QLV"},
      {"DATA\\TITLE.QLV", "DATA/Title.QLV"},
      {"data/title.qlv", "DATA/Title.QLV"},
      {".\\savegame.3", "savegame.3"},
      {"data\\new.qlv", "DATA/new.qlv"},   // not there yet: the name as written
      {"..\\outside", ""},
      {"data\\..\\..\\etc\\passwd", ""},
      {"\\etc\\passwd", ""},
      {"/etc/passwd", ""},
      {"C:\\KELVPATH.BAT", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string host;
    const bool ok = MapDosPath(c.dos, &host);
    if (c.expected[0] == '\0') {
      EXPECT_FALSE(ok) << c.dos;
      EXPECT_TRUE(host.empty()) << c.dos;
    } else {
      EXPECT_TRUE(ok) << c.dos;
      EXPECT_EQ(host, dir_.path() + "/" + c.expected) << c.dos;
    }
  }
}

TEST_F(FilesTest, OpenReadsAndWritesBelowTheDataRoot) {
  dir_.Write("data/a.bin", "xyz");
  std::FILE* f = MachineOpenFile("DATA\\A.BIN", "rb");
  ASSERT_NE(f, nullptr);
  char buf[4] = {};
  EXPECT_EQ(std::fread(buf, 1, 3, f), 3u);
  std::fclose(f);
  EXPECT_STREQ(buf, "xyz");
  f = MachineOpenFile("settings.dat", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("s", f);
  std::fclose(f);
  EXPECT_EQ(dir_.Read("settings.dat"), "s");
  EXPECT_EQ(MachineOpenFile("..\\escape", "wb"), nullptr);
  EXPECT_TRUE(MachineRemoveFile("SETTINGS.DAT"));
}

}   // namespace
