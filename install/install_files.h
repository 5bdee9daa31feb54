// The installation on disk: the install directory and its program files,
// the program-information file, "C:\KELVPATH.BAT" naming the installed
// program, and the sound settings file "hmiset.cfg" the game reads.
#pragma once
#include <cstdint>
#include <string>

constexpr const char* kKelvPathFile = "C:\\KELVPATH.BAT";
constexpr int32_t kCopyBufferBytes = 1048576;
constexpr int32_t kPifProgramOffset = 0x24, kPifProgramSize = 63;
constexpr int32_t kPifDirectoryOffset = 0x65, kPifDirectorySize = 64;

// The directory files are written to and "hmiset.cfg" read from: "" is the
// current folder (the installation source), else an entered drive path.
extern char current_directory[200];

// Creates the install directory and copies the program files into it; 0
// when the directory cannot be entered or the copy buffer allocated.
int32_t InstallGame();
int32_t WriteSoundConfig();
// Writes "C:\KELVPATH.BAT" naming the installed program, which makes later
// runs offer "Start Game": written last, when the rest of the setup is in
// place. 0 when it cannot be written (nothing is then).
int32_t WriteInstallPath();
int32_t ReadInstallPath();
// The text of "hmiset.cfg" for the current card and settings.
std::string SoundConfigText();
// `name` in the current directory.
std::string CurrentPath(const char* name);
// Copies `source` (current folder) to `dest` in parts of the copy buffer,
// by the source's whole length, whole or not at all; a source that is not a
// regular file, or whose length cannot be read, ends the program as a
// missing file.
void CopySourceFile(const char* source, const char* dest, uint8_t* buffer);
// Writes the two fields of a program-information image.
void PatchPif(uint8_t* image, int32_t size, const char* directory);
// Reads the install path out of the text of "C:\KELVPATH.BAT" into `path`
// (at most 199 characters); 0 when it names no directory.
int32_t ParseKelvPath(const char* text, int32_t length, char* path);

void InstallFilesToProgramStart();
