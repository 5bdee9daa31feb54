/*
 * Game entry: resets every module, clears the software-only flag after that reset, starts the host
 * and runs the game.
 */
#include "kernel/game/game_flow.h"
#include "kernel/game/program_start.h"
#include "kernel/world/system.h"
#include "platform/machine/host.h"

int main(int argc, char** argv) {
  AllModulesToProgramStart();
  software_only_build = false;
  HostStartup("Kelvarn");
  KelvMain(argc, argv);
}
