#include "kernel/game_flow.h"
#include "kernel/program_start.h"
#include "kernel/system.h"
#include "platform/machine/host.h"

int main(int argc, char** argv) {
  AllModulesToProgramStart();
  software_only_build = false;
  HostStartup("Kelvarn");
  KelvMain(argc, argv);
}
