/*
 * Gives each installer test fresh folders and a reset machine, and undoes the environment and
 * drive root after it. Run schedules the key presses on the headless host before starting
 * SetupMain, Tree, ReadFile and WriteFile let tests compare folders before and after a run, and
 * MenuStep and SetupString drive and read one menu step.
 */
#include "tests/install/install_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/text.h"
#include "install/setup.h"
#include "platform/machine/files.h"
#include "tests/support/install_writer.h"

void InstallTest::SetUp() {
  MachineTest::SetUp();
  SetupToProgramStart();
  // The installer reads these from the environment; clearing them keeps a host value, or one an
  // earlier test set, out of sound detection and the windir path.
  for (const char* name : {"BLASTER", "blaster", "windir"}) unsetenv(name);
  std::filesystem::create_directories(Source());
  std::filesystem::create_directories(Drives());
  std::filesystem::create_directories(Outside());
  install_writer::WriteSource(Source());
  MachineSetDataRoot(Source());
  MachineSetDriveRoot(Drives());
}

void InstallTest::TearDown() {
  for (const char* name : {"BLASTER", "blaster", "windir"}) unsetenv(name);
  MachineSetDriveRoot("");
  SetupToProgramStart();
  MachineTest::TearDown();
}

HeadlessExit InstallTest::Run(const char* name, const std::vector<uint16_t>& keys) {
  int64_t at = kSecondNs;
  // Each key comes up 60 ms after it goes down, and the next goes down 150 ms later. Two keys
  // press at 1.00 s and 1.15 s, and the watchdog fires at 1.30 s plus 30 s.
  for (uint16_t code : keys) {
    HeadlessKeyDown(code, at);
    HeadlessKeyUp(code, at + 60000000);
    at += 150000000;
  }
  HeadlessSetWatchdog(at + 30 * kSecondNs);
  // The installer's end arrives as a thrown HeadlessExit. The watchdog or a plain return means it
  // never ended, which is reported as a failure with code -1.
  try {
    SetupMain(name);
  } catch (const HeadlessExit& e) {
    return e;
  } catch (const HeadlessWatchdog&) {
    ADD_FAILURE() << "the installer did not end";
    return HeadlessExit{-1, ""};
  }
  ADD_FAILURE() << "SetupMain returned";
  return HeadlessExit{-1, ""};
}

std::map<std::string, std::string> InstallTest::Tree() const {
  std::map<std::string, std::string> tree;
  namespace fs = std::filesystem;
  for (auto it = fs::recursive_directory_iterator(root_.path()); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root_.path()).string();
    if (it->is_symlink()) tree[rel] = "link";
    else if (it->is_directory()) tree[rel] = "dir";
    else tree[rel] = std::to_string(std::hash<std::string>{}(ReadFile(it->path().string())));
  }
  return tree;
}

std::string InstallTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void InstallTest::WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int32_t MenuStep(int32_t state, int32_t input, int32_t typed) {
  setup_input = input;
  setup_typed_key = typed;
  state = UpdateSetupMenu(state);
  // A negative state is an end, with no screen to build.
  if (setup_strings[0] == nullptr && state >= 0) BuildSetupMenu(state);
  return state;
}

std::string SetupString(int32_t slot) {
  const TextSlot* s = setup_strings[slot];
  // An empty slot reads as "(none)", the heading the quit test expects before any menu exists.
  return s != nullptr && s->text != nullptr ? s->text : "(none)";
}
