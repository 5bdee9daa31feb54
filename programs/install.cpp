#include "install/setup.h"
#include "platform/machine/host.h"

int main(int, char** argv) {
  HostStartup("Kelvarn Setup");
  SetupMain(argv[0]);
}
