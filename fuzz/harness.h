// What the fuzz targets share: every module at its program-start values
// before each input (the product's own reset, so that an input which fails
// fails the same way on its own), a data folder of their own for the files
// they write, and a fatal end of the program taken as one of the accepted
// outcomes.
#pragma once
#include <string>

#include "kernel/game/program_start.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/files.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"

inline TempDir& FuzzDataDir() {
  static TempDir dir;
  return dir;
}

inline void FuzzFreshProgram() {
  AllModulesToProgramStart();
  MachineSetDataRoot(FuzzDataDir().path());
  // The 60 Hz tick the platform runs once started: frames are presented at
  // its pace, and without it a drawn frame would wait for ever.
  TimerAddEvent(60, TimerTick);
}

inline void FuzzWriteFile(const std::string& relative, const uint8_t* data, size_t size) {
  FuzzDataDir().Write(relative, std::string(reinterpret_cast<const char*>(data), size));
}

template <class F>
void FuzzRun(F body) {
  try {
    body();
  } catch (const HeadlessExit&) {
    HeadlessToProgramStart();   // the exit freed the pool; the next input starts afresh
  } catch (const HeadlessWatchdog&) {
    // A page that waits for the player (the game-over inventory after a
    // death in play) waits for keys no input gives: an accepted end.
    FuzzFreshProgram();
  }
}

#include "tests/support/level_writer.h"

// The level the save and demo targets play: two rooms joined by a doorway,
// the player, two crates and a guard, and two fixed cameras.
inline level_writer::LevelPlan FuzzPlayLevel() {
  level_writer::LevelPlan plan;
  plan.AddRoom(0, 0, 4, 4, 0, -2048);
  plan.AddRoom(2048, 0, 4, 4, 0, -2048);
  plan.AddDoorway(0, 1, 1);
  plan.AddModel(0, 2, 2, 2);
  plan.AddModel(57, 1, 1, 0);
  plan.AddModel(55, 1, 1, 0);
  plan.AddItemOnSector(0, 0, 1, 1);
  plan.AddItemOnSector(57, 0, 2, 2);
  plan.AddItemOnSector(57, 1, 2, 1);
  plan.AddItemOnSector(55, 1, 1, 2);
  plan.AddCamera(0, 512, -512, 512, 0);
  plan.AddCamera(1, 4096, -512, 1536, 0);
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

// Writes FuzzPlayLevel as the file of every game level, once.
inline void FuzzWritePlayLevels() {
  static bool written = false;
  if (written) return;
  const level_writer::LevelPlan plan = FuzzPlayLevel();
  for (int32_t level = 0; level <= 15; ++level) level_writer::WriteLevelFile(FuzzDataDir().path(), level, plan);
  written = true;
}
