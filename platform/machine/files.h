// Files of the old program map to host files below the data location (the
// current working directory: the folder holding data/ and fmv/). A path like
// "data\TITLE.QLV" becomes "data/title.qlv" through a case-insensitive match of
// each component. Paths that would leave the data location are refused.
#pragma once
#include <cstdio>
#include <string>

// Maps a program path to a host path. Returns false (and leaves `host` empty)
// for an absolute path, a drive letter, or a ".." component.
bool MapDosPath(const char* dos_path, std::string* host);

// fopen through the mapping; null with errno set when refused or missing.
// Writing creates the last component with its name as given (lower case
// kept as the program wrote it) when no case-insensitive match exists.
std::FILE* MachineOpenFile(const char* dos_path, const char* mode);
bool MachineRemoveFile(const char* dos_path);

// Writes `size` bytes as the whole of the file at `dos_path`: into a
// temporary file beside it, renamed over it only once every byte is written
// and flushed. False when anything failed; the file is then as it was before.
bool MachineReplaceFile(const char* dos_path, const void* data, size_t size);

// Where data paths start from; "." unless a test points it elsewhere.
void MachineSetDataRoot(const std::string& root);
const std::string& MachineDataRoot();
