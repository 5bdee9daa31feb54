// Whole-file load and save, through the machine's file mapping.
#pragma once
#include <cstdint>

constexpr int32_t kLoadMayFail = 0x1;   // a file that cannot be opened returns null

extern int32_t last_file_size;

// Reads a whole file. With `buffer` null the routine allocates exactly the
// file's size with malloc (the caller frees it). With a caller's buffer of
// `capacity` bytes, a file larger than that is refused (fatal "File '%s'"),
// never written past the buffer. An empty file is returned as an empty buffer
// (a 1-byte allocation when the routine allocates) with last_file_size 0.
uint8_t* LoadWholeFile(const char* name, uint8_t* buffer, int32_t flags, int32_t capacity = -1);
void SaveWholeFile(const char* name, const void* data, int32_t size);
int32_t GetFileLength(const char* name);

// The path of a data file named relative to the data location (the text
// stays in data_path until the next call).
extern char data_path[128];
const char* BuildDataPath(const char* name);

void FileIoToProgramStart();   // program-start values of this module
