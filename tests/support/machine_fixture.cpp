/*
 * Resets all modules around each test and points the data root at the test's temp folder
 * meanwhile.
 */
#include "tests/support/machine_fixture.h"

#include "platform/machine/files.h"

void MachineTest::SetUp() {
  AllModulesToProgramStart();
  MachineSetDataRoot(dir_.path());
}

void MachineTest::TearDown() {
  AllModulesToProgramStart();
  // Restores "." so the data root no longer points at this test's folder.
  MachineSetDataRoot(".");
}
