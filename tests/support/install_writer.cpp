/*
 * Writes an installation source tree for installer tests. It writes the title level from
 * TitleLevel, a 640 x 480 background PCX, six program files and a program-information file. Each
 * file's contents come from FileBytes seeded by its name, so a test can check a copied file by
 * regenerating the same bytes.
 */
#include "tests/support/install_writer.h"

#include <cstdio>
#include "kernel/world/object_ids.h"
#include "tests/support/pcx_writer.h"

namespace install_writer {

const char* const kProgramFiles[6] = {"kelv.exe", "kelv.sp", "hmidet.386", "hmidrv.386", "installk.exe", "dos4gw.exe"};

std::vector<uint8_t> FileBytes(const std::string& name, int32_t size) {
  uint32_t seed = 2166136261u;
  // The seed is the 32-bit FNV-1a hash of the name, so different names give different byte
  // patterns.
  for (char c : name) seed = (seed ^ uint8_t(c)) * 16777619u;
  // A negative size gives an empty file.
  std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
  for (auto& b : bytes) {
    // Each byte is bits 16-23 of a linear congruential generator's state.
    seed = seed * 1103515245u + 12345u;
    b = uint8_t(seed >> 16);
  }
  return bytes;
}

std::vector<uint8_t> PifBytes() { return FileBytes("Kelv.pif", 545); }

level_writer::LevelPlan TitleLevel() {
  level_writer::LevelPlan plan;
  const int16_t first = plan.AddSprites(kObjFont, 110);
  // Glyph-sized sprites standing on the text line, as the font's are.
  for (int16_t i = 0; i < 110; ++i) {
    SpriteTexture& t = plan.sprite_textures[size_t(first + i)];
    // Glyph i sits on a 16-per-row grid of 16-pixel cells. Glyph 109 lands at u = 208, v = 96.
    t.u = uint8_t((i % 16) * 16);
    t.v = uint8_t((i / 16) * 16);
    t.width = 10 * 256;
    t.height = 13 * 256;
    t.left = 0;
    t.top = -12;
    t.right = 9;
    t.bottom = 1;
  }
  // Maps sound effect 205 to sample info 0, the plan's one sample.
  plan.sound.lookup[205] = 0;
  return plan;
}

void WriteSource(const std::string& dir) {
  level_writer::WriteLevelBytes(dir, 20, level_writer::WriteLevel(TitleLevel()));
  pcx_writer::WriteFile(dir, "data/install.pcx", pcx_writer::Sized(640, 480));
  // kelv.exe is 5000 bytes over 1 MiB, so copying it takes more than one buffer.
  const int32_t sizes[6] = {1048576 + 5000, 3000, 700, 900, 2500, 4096};
  for (int i = 0; i < 6; ++i) {
    const auto bytes = FileBytes(kProgramFiles[i], sizes[i]);
    std::FILE* f = std::fopen((dir + "/" + kProgramFiles[i]).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const auto pif = PifBytes();
  std::FILE* f = std::fopen((dir + "/Kelv.pif").c_str(), "wb");
  std::fwrite(pif.data(), 1, pif.size(), f);
  std::fclose(f);
}

// The directory is used as given; only the file name is appended, after a backslash.
std::string KelvPathText(const std::string& directory) { return directory + "\\KELV.EXE"; }

}   // namespace install_writer
