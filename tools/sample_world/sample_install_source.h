// The sample world's installation source, beside the game's data as on the
// game's disc, so that the installer can be tried without the game's files:
//
//   data/install.pcx          the installer's backdrop, in the pictures'
//                             colours (the installer shows the title
//                             level's font through its palette) with the
//                             sky's dark shades for the menus' boxes
//   kelv.exe, kelv.sp, hmidet.386, hmidrv.386, installk.exe, dos4gw.exe
//                             small stand-ins for the program files it copies
//   Kelv.pif                  the program-information file it fills in
//
// The title level it takes its font and test sound from is the sample
// world's own data/title.qlv.
#pragma once
#include <string>

namespace sample_world {

// Writes the source's files below `root`.
void WriteInstallSource(const std::string& root);

}   // namespace sample_world
