/*
 * Setup program entry: starts the host under the setup title and fatal exit code, then runs setup
 * with the program path.
 */
#include "install/setup.h"
#include "platform/machine/host.h"

int main(int, char** argv) {
  HostStartup("Kelvarn Setup", kSetupFatalExitCode);
  SetupMain(argv[0]);
}
