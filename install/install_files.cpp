#include "install/install_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "install/setup.h"
#include "install/setup_sound.h"
#include "platform/file_io.h"
#include "platform/machine/files.h"
#include "platform/platform.h"
#include "platform/sound.h"

char current_directory[200] = "";

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FilePtr open_file(const std::string& name, const char* mode) {
  return FilePtr(MachineOpenFile(name.c_str(), mode), std::fclose);
}

void progress(const char* text) {
  ChangeSetupLine(text);
  DrawSetupFrame();
}

void progress_percent(int32_t percent) {
  char line[32];
  std::snprintf(line, sizeof line, setup_texts[kTextComplete], int(percent));
  progress(line);
}

}   // namespace

void InstallFilesToProgramStart() { current_directory[0] = '\0'; }

std::string CurrentPath(const char* name) {
  if (current_directory[0] == '\0') return name;
  return std::string(current_directory) + "\\" + name;
}

void CopySourceFile(const char* source, const char* dest, uint8_t* buffer) {
  FilePtr in = open_file(source, "rb");
  // A folder, or a file whose length cannot be read, is no program file:
  // missing, like one that is not there at all.
  int64_t length = 0;
  if (!in || !MachineFileLength(in.get(), &length)) PlatformFileFatal("Cannot find file '%s'", source);
  // Copied beside its name and renamed into place when whole: a copy that
  // ends half-way leaves no part of a program, and an earlier one as it was.
  const std::string target = CurrentPath(dest);
  MachineReplacement out;
  if (!MachineBeginReplace(target.c_str(), &out)) PlatformFileFatal("File '%s':", target.c_str());
  // Any length, past 2 GiB too, goes across in parts of the buffer.
  for (int64_t left = length; left > 0;) {
    const size_t n = size_t(left < kCopyBufferBytes ? left : kCopyBufferBytes);
    if (std::fread(buffer, 1, n, in.get()) != n) {
      MachineAbandonReplace(&out);
      PlatformFileFatal("File '%s'", source);
    }
    if (std::fwrite(buffer, 1, n, out.file) != n) {
      MachineAbandonReplace(&out);
      PlatformFileFatal("File '%s':", target.c_str());
    }
    left -= int64_t(n);
  }
  if (!MachineFinishReplace(&out)) PlatformFileFatal("File '%s':", target.c_str());
}

void PatchPif(uint8_t* image, int32_t size, const char* directory) {
  char program[256];
  std::snprintf(program, sizeof program, "%s\\KELV.EXE", directory);
  // Each field holds a zero-terminated text, cut to fit.
  const auto put = [&](int32_t offset, int32_t field, const char* text) {
    for (int32_t i = 0; i < field && offset + i < size; ++i) {
      const size_t n = std::strlen(text);
      image[offset + i] = i < int32_t(n) && i < field - 1 ? uint8_t(text[i]) : 0;
    }
  };
  put(kPifProgramOffset, kPifProgramSize, program);
  put(kPifDirectoryOffset, kPifDirectorySize, directory);
}

int32_t InstallGame() {
  // Without the cursor mark.
  char path[200];
  size_t n = 0;
  for (const char* p = install_path; *p != 0 && n + 1 < sizeof path; ++p)
    if (*p != '~') path[n++] = *p;
  path[n] = 0;
  std::strcpy(install_path, path);
  if (!MachineMakeDirectory(path)) return 0;
  std::snprintf(current_directory, sizeof current_directory, "%s", path);
  progress_percent(0);

  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCopyBufferBytes]);
  if (!buffer) return 0;
  CopySourceFile("kelv.exe", "kelv.exe", buffer.get());
  CopySourceFile("kelv.sp", "kelv.sp", buffer.get());
  progress_percent(25);
  CopySourceFile("hmidet.386", "hmidet.386", buffer.get());
  CopySourceFile("hmidrv.386", "hmidrv.386", buffer.get());
  progress_percent(50);
  CopySourceFile("installk.exe", "setup.exe", buffer.get());

  {
    // Held so that a fatal end while writing it (which unwinds under the
    // headless host) does not lose it.
    const std::unique_ptr<uint8_t, decltype(&std::free)> pif(LoadWholeFile("Kelv.pif", nullptr, 0), &std::free);
    const int32_t pif_size = last_file_size;
    PatchPif(pif.get(), pif_size, path);
    const char* windir = MachineEnvironment("windir");
    std::string pif_name = windir != nullptr ? std::string(windir) + "\\pif\\Kelv.pif" : CurrentPath("Kelv.pif");
    SaveWholeFile(pif_name.c_str(), pif.get(), pif_size);
  }
  progress_percent(75);
  CopySourceFile("dos4gw.exe", "dos4gw.exe", buffer.get());
  progress(setup_texts[kTextCompleted]);
  return 1;
}

int32_t WriteInstallPath() {
  char text[256];
  const int32_t n = std::snprintf(text, sizeof text, "%s\\KELV.EXE", install_path);
  if (n < 0 || size_t(n) >= sizeof text) return 0;
  // KEPT: a record that cannot be created is not reported; the game runs
  // from its directory without it, and the next run offers "Install".
  return MachineReplaceFile(kKelvPathFile, text, size_t(n)) ? 1 : 0;
}

std::string SoundConfigText() {
  int32_t row = 0, port = 0, dma = 0, irq = 0;
  GetSoundCard(&row, &port, &dma, &irq);
  const SoundCard& card = sound_cards[row];
  char line[128];
  std::string text = "\r\n[DIGITAL]\r\n";
  std::snprintf(line, sizeof line, "DeviceName  = %s\r\n", card.name);
  text += line;
  if (card.irqs != nullptr) std::snprintf(line, sizeof line, "DeviceIRQ   = %d\r\n", int(driver_settings.irq));
  else std::snprintf(line, sizeof line, "DeviceIRQ   = -1\r\n");
  text += line;
  if (card.dmas != nullptr) std::snprintf(line, sizeof line, "DeviceDMA   = %d\r\n", int(driver_settings.dma));
  else std::snprintf(line, sizeof line, "DeviceDMA   = -1\r\n");
  text += line;
  if (card.ports != nullptr) std::snprintf(line, sizeof line, "DevicePort  = 0x%x\r\n", unsigned(driver_settings.port));
  else std::snprintf(line, sizeof line, "DevicePort  = 0xffffffff\r\n");
  text += line;
  std::snprintf(line, sizeof line, "DeviceID    = 0x%x\r\n", unsigned(sound_device_id));
  text += line;
  text += "\r\n[MIDI]\r\nDeviceName  = No MIDI Device\r\nDevicePort  = 0xffffffff\r\nDeviceID    = 0xffffffff\r\n";
  return text;
}

int32_t WriteSoundConfig() {
  const std::string text = SoundConfigText();
  // Whole or not at all, and never through a link standing at the name.
  return MachineReplaceFile(CurrentPath("hmiset.cfg").c_str(), text.data(), text.size()) ? 1 : 0;
}

int32_t ParseKelvPath(const char* text, int32_t length, char* path) {
  int32_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  int32_t n = 0;
  while (i < length && n < 199 && text[i] != 0 && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' &&
         text[i] != '\n')
    path[n++] = text[i++];
  path[n] = 0;
  char* cut = std::strrchr(path, '\\');
  if (cut == nullptr) {
    path[0] = 0;
    return 0;
  }
  *cut = 0;
  return 1;
}

int32_t ReadInstallPath() {
  FilePtr f = open_file(kKelvPathFile, "rb");
  if (!f) return 0;
  char text[256];
  const size_t got = std::fread(text, 1, sizeof text, f.get());
  char path[200];
  if (!ParseKelvPath(text, int32_t(got), path)) return 0;
  // Only a directory below a drive folder, reached without "..", a link or
  // anything outside, counts as entered.
  if (!MachineIsDirectory(path)) return 0;
  std::snprintf(install_path, sizeof install_path, "%s", path);
  std::snprintf(current_directory, sizeof current_directory, "%s", path);
  return 1;
}
