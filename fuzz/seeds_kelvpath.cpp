// Seeds for fuzz_kelvpath: the installer's own "C:\KELVPATH.BAT" texts.
#include "fuzz/seeds.h"
#include "tests/support/install_writer.h"

static KelvSeedWriter kelvpath_seeds(
    "fuzz_kelvpath", +[] {
      KelvSeedList seeds;
      // Directories that exist, the link to the outside folder, a ".." escape and a missing
      // directory, as fuzz_kelvpath's drive folder lays them out.
      for (const char* dir : {"C:\\KELVARN", "C:\\GAMES\\KELVARN", "C:\\LINK", "C:\\..\\outside", "C:\\NOWHERE"}) {
        const std::string text = install_writer::KelvPathText(dir);
        seeds.emplace_back(text.begin(), text.end());
      }
      return seeds;
    });
