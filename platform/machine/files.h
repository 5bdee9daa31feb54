// Files of the old program map to host files below the data location (the
// current working directory: the folder holding data/ and fmv/). A path like
// "data\TITLE.QLV" becomes "data/title.qlv" through a case-insensitive match of
// each component. Paths that would leave the data location are refused.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Maps a program path to a host path for reading. Returns false (and leaves
// `host` empty) for an absolute path, a drive letter or a ".." component.
// Folders that are links on the host are followed when reading; the
// writing routines below refuse a path with a linked folder on the way.
bool MapDosPath(const char* dos_path, std::string* host);

// fopen through the mapping; null with errno set when refused or missing.
// Writing creates the last component with its name as given (lower case
// kept as the program wrote it) when no case-insensitive match exists, and
// is refused where the last component is a link: nothing is written through
// one.
std::FILE* MachineOpenFile(const char* dos_path, const char* mode);
bool MachineRemoveFile(const char* dos_path);

// The length in bytes of an open file, 64-bit. False (errno set: EISDIR for
// a folder) when it is not a regular file or its length cannot be read.
bool MachineFileLength(std::FILE* file, int64_t* length);

// Writes `size` bytes as the whole of the file at `dos_path`: into a
// temporary file beside it, renamed over it only once every byte is written
// and flushed. False when anything failed; the file is then as it was before.
// Nothing is ever written through a link: the temporary file is always made
// new, and a link standing at `dos_path` in the current folder is replaced
// by the file, its target left as it was (drive paths refuse links).
bool MachineReplaceFile(const char* dos_path, const void* data, size_t size);

// The same for a file written in parts. MachineBeginReplace opens the new
// temporary file (false when it cannot, errno set); the caller writes into
// `file`; MachineFinishReplace flushes it and renames it over the name
// (false when anything failed: the temporary file is gone, the file as it
// was, errno kept); MachineAbandonReplace removes the temporary file of a
// write that ends early (errno kept), so no part of a file is ever left.
struct MachineReplacement {
  std::FILE* file = nullptr;
  std::string host, temporary;
};
bool MachineBeginReplace(const char* dos_path, MachineReplacement* replacement);
bool MachineFinishReplace(MachineReplacement* replacement);
void MachineAbandonReplace(MachineReplacement* replacement);

// Where data paths start from; "." unless a test points it elsewhere.
void MachineSetDataRoot(const std::string& root);
const std::string& MachineDataRoot();

// ---- Drives ----
// A path with a drive letter ("C:\KELVARN\KELV.EXE") lives below one folder
// per drive letter ("drive_c") inside the drive root: the environment
// variable KELV_DRIVE_ROOT when set, else "kelvarn" in the user's data
// directory ($XDG_DATA_HOME, or ~/.local/share). A component "..", a
// component that is a link on the host, or a path without a drive letter
// is refused, so nothing below a drive path ever leaves its drive folder.
bool MapDrivePath(const char* dos_path, std::string* host);
// The drive root (tests point it at a temp folder; empty: from the environment).
void MachineSetDriveRoot(const std::string& root);
std::string MachineDriveRoot();
// Creates the directory of a drive path (its drive folder and parents as
// needed); true when it exists afterwards as a directory.
bool MachineMakeDirectory(const char* dos_path);
// True when a drive path names a directory that exists (and may be entered).
bool MachineIsDirectory(const char* dos_path);

// An environment variable of the program, or null.
const char* MachineEnvironment(const char* name);
