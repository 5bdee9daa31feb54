// Writes an installation source into the current folder: the title level,
// the installer's background picture, the program files and Kelv.pif.
#include <cstdio>

#include "tests/support/install_writer.h"

int main() {
  install_writer::WriteSource(".");
  std::printf("wrote the installation source\n");
  return 0;
}
