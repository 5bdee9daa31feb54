#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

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

TEST_F(FilesTest, FileLengthsAreSixtyFourBitAndOnlyForRegularFiles) {
  namespace fs = std::filesystem;
  dir_.Write("small.bin", "12345");
  dir_.Write("folder.bin/inside", "x");
  // Sparse: one byte past 2 GiB takes no room on the disk.
  dir_.Write("big.bin", "");
  fs::resize_file(dir_.path() + "/big.bin", 2147483649u);
  struct Case {
    const char* name;
    bool ok;
    int64_t length;
    int error;
  } cases[] = {
      {"small.bin", true, 5, 0},
      {"big.bin", true, 2147483649, 0},
      {"folder.bin", false, -1, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* f = MachineOpenFile(c.name, "rb");
    ASSERT_NE(f, nullptr);
    int64_t length = -1;
    errno = 0;
    EXPECT_EQ(MachineFileLength(f, &length), c.ok);
    EXPECT_EQ(length, c.length);
    if (!c.ok) {
      EXPECT_EQ(errno, c.error);
    }
    std::fclose(f);
  }
  EXPECT_FALSE(MachineFileLength(nullptr, nullptr));
}

TEST_F(FilesTest, AReplacedFileIsNeverWrittenThroughALink) {
  namespace fs = std::filesystem;
  TempDir outside;
  // At the name, at the temporary name beside it, a dangling one there,
  // and a temporary file left behind by a crash.
  struct Case {
    const char* name;
    const char* link;     // the entry made a link, null for none
    const char* target;   // below `outside`
    bool target_exists;
  } cases[] = {
      {"hmiset.cfg", "hmiset.cfg", "shared.cfg", true},
      {"settings.dat", "settings.dat.new", "planted.dat", true},
      {"saveg.0", "saveg.0.new", "created.dat", false},
      {"saveg.1", nullptr, nullptr, false},
  };
  dir_.Write("saveg.1.new", "half written");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.link != nullptr) {
      if (c.target_exists) outside.Write(c.target, "outside");
      fs::create_symlink(outside.path() + "/" + c.target, dir_.path() + "/" + c.link);
    }
    ASSERT_TRUE(MachineReplaceFile(c.name, "new bytes", 9));
    EXPECT_EQ(dir_.Read(c.name), "new bytes");
    EXPECT_FALSE(fs::is_symlink(dir_.path() + "/" + c.name));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_.path() + "/" + c.name + ".new")));
    if (c.target == nullptr) continue;
    if (c.target_exists) {
      EXPECT_EQ(outside.Read(c.target), "outside");
    } else {
      EXPECT_FALSE(fs::exists(outside.path() + "/" + c.target));
    }
  }
}

// The current folder keeps its files to itself: no ".." at all, and nothing
// written through a folder that is a link (read through, it may be: a data
// folder linked to the game's files); a link at the file's own name is
// read through, replaced by a whole-file write and never opened for writing.
TEST_F(FilesTest, CurrentFolderPathsNeverLeadOutThroughLinksOrDotDot) {
  namespace fs = std::filesystem;
  TempDir outside;
  outside.Write("secret.txt", "outside");
  fs::create_directory(outside.path() + "/pif");
  dir_.Write("WINDOWS/PIF/old.pif", "old");
  dir_.Write("real/file.txt", "inside");
  fs::create_directory_symlink(outside.path(), dir_.path() + "/linked");
  fs::create_symlink(outside.path() + "/secret.txt", dir_.path() + "/real/link.txt");
  struct Case {
    const char* dos;
    const char* host;   // below the data root, as mapped for reading; null when refused
    bool reads;         // opens for reading
    bool writes;        // opens for writing
    bool kept_out;      // no whole-file write and no removal either
  } cases[] = {
      {"windows\\pif\\Kelv.pif", "WINDOWS/PIF/Kelv.pif", false, true, false},
      {"real\\file.txt", "real/file.txt", true, true, false},
      {"linked\\pif\\Kelv.pif", "linked/pif/Kelv.pif", false, false, true},
      {"LINKED\\secret.txt", "linked/secret.txt", true, false, true},
      {"real\\..\\linked\\secret.txt", nullptr, false, false, true},
      {"..\\outside\\secret.txt", nullptr, false, false, true},
      {"real\\link.txt", "real/link.txt", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    std::string host;
    EXPECT_EQ(MapDosPath(c.dos, &host), c.host != nullptr);
    EXPECT_EQ(host, c.host ? dir_.path() + "/" + c.host : "");
    std::FILE* r = MachineOpenFile(c.dos, "rb");
    EXPECT_EQ(r != nullptr, c.reads);
    if (r) std::fclose(r);
    errno = 0;
    std::FILE* w = MachineOpenFile(c.dos, "wb");
    EXPECT_EQ(w != nullptr, c.writes);
    if (w) {
      std::fputs("written", w);
      std::fclose(w);
    } else {
      EXPECT_EQ(errno, EACCES);
    }
    if (c.kept_out) {
      EXPECT_FALSE(MachineReplaceFile(c.dos, "replaced", 8));
      EXPECT_FALSE(MachineRemoveFile(c.dos));
    }
  }
  EXPECT_EQ(MachineOpenFile("real\\link.txt", "r+b"), nullptr) << "reading and writing is writing";
  // A whole-file write replaces the link at the name, not what it points at.
  EXPECT_TRUE(MachineReplaceFile("real\\link.txt", "replaced", 8));
  EXPECT_FALSE(fs::is_symlink(dir_.path() + "/real/link.txt"));
  EXPECT_EQ(dir_.Read("real/link.txt"), "replaced");
  EXPECT_EQ(outside.Read("secret.txt"), "outside");
  EXPECT_TRUE(fs::is_empty(outside.path() + "/pif"));
  EXPECT_EQ(dir_.Read("WINDOWS/PIF/Kelv.pif"), "written");
}

}   // namespace
