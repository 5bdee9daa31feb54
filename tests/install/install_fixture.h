// Installer tests: the installation source in a fresh data root, the drive
// folders in a sibling folder, and a way to run the program with keys.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/headless/headless.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/temp_dir.h"

// Scan codes the menus use.
constexpr uint16_t kKeyUp = 200, kKeyDown = 208, kKeyLeft = 203, kKeyRight = 205, kKeyEnter = 28, kKeyEsc = 1,
                   kKeyBackspace = 14;

class InstallTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Source() const { return root_.path() + "/source"; }
  std::string Drives() const { return root_.path() + "/drives"; }
  std::string DriveC() const { return Drives() + "/drive_c"; }
  std::string Outside() const { return root_.path() + "/outside"; }

  // Starts the program under `name` with the keys pressed one after the
  // other (a keypress every 150 ms from 1 s); how it ended.
  HeadlessExit Run(const char* name, const std::vector<uint16_t>& keys);

  // Every file below the test's root folder with its bytes' hash.
  std::map<std::string, std::string> Tree() const;

  static std::string ReadFile(const std::string& path);
  static void WriteFile(const std::string& path, const std::string& bytes);

  TempDir root_;
};

// One menu step the way the main loop takes it: the input, the update, the
// screen rebuilt when it was cleared.
int32_t MenuStep(int32_t state, int32_t input, int32_t typed = 0);
std::string SetupString(int32_t slot);
