// The installation source for installer tests: the title level with its
// font and test sound, the background picture, and the program files the
// installer copies, each with its own recognisable bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/level_writer.h"

namespace install_writer {

// The files copied by their plain names ("installk.exe" becomes "setup.exe").
extern const char* const kProgramFiles[6];

// Bytes of a source file: a pattern seeded by its name, `size` long.
std::vector<uint8_t> FileBytes(const std::string& name, int32_t size);
// A program-information file: 545 bytes, the two fields filled with junk.
std::vector<uint8_t> PifBytes();
// The title level the installer reads: the font (object 190, 110 glyph
// sprites) and sound effect 205 mapped to sample 0.
level_writer::LevelPlan TitleLevel();

// Writes data/title.qlv, data/install.pcx, the program files (kelv.exe
// larger than the 1 MiB copy buffer) and Kelv.pif into `dir`.
void WriteSource(const std::string& dir);

// The text of "C:\KELVPATH.BAT" the installer writes for `directory`.
std::string KelvPathText(const std::string& directory);

}   // namespace install_writer
