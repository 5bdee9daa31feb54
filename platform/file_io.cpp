#include "platform/file_io.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine/files.h"
#include "platform/platform.h"

int32_t last_file_size = 0;

char data_path[128];

void FileIoToProgramStart() {
  last_file_size = 0;
  data_path[0] = '\0';
}

const char* BuildDataPath(const char* name) {
  // The machine layer resolves data paths below the data location, so the
  // location itself adds nothing in front of the relative name.
  std::snprintf(data_path, sizeof data_path, "%s", name ? name : "");
  return data_path;
}

uint8_t* LoadWholeFile(const char* name, uint8_t* buffer, int32_t flags, int32_t capacity) {
  std::FILE* f = MachineOpenFile(name, "rb");
  if (f == nullptr) {
    if (flags & kLoadMayFail) return nullptr;
    PlatformFileFatal("Cannot find file '%s'", name);
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || size > INT32_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    PlatformFileFatal("File '%s'", name);
  }
  // A caller's buffer is only so large: refuse a file that would overrun it.
  if (buffer != nullptr && capacity >= 0 && size > capacity) {
    std::fclose(f);
    PlatformFatal("File '%s' is larger than its buffer", name);
  }
  bool allocated = false;
  if (buffer == nullptr) {
    buffer = static_cast<uint8_t*>(std::malloc(size > 0 ? size_t(size) : 1));
    if (buffer == nullptr) {
      std::fclose(f);
      OutOfMemoryFatal();
    }
    allocated = true;
  }
  const bool read_ok = size == 0 || std::fread(buffer, size_t(size), 1, f) == 1;
  if (std::fclose(f) != 0 || !read_ok) {
    if (allocated) std::free(buffer);
    PlatformFileFatal("File '%s'", name);
  }
  last_file_size = int32_t(size);
  return buffer;
}

void SaveWholeFile(const char* name, const void* data, int32_t size) {
  if (data == nullptr) return;
  SyncDosClock();
  // Written beside and renamed into place: a failed write keeps the old file.
  if (!MachineReplaceFile(name, data, size > 0 ? size_t(size) : 0)) PlatformFileFatal("File '%s':", name);
}

int32_t GetFileLength(const char* name) {
  std::FILE* f = MachineOpenFile(name, "rb");
  if (f == nullptr) return -1;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  return size < 0 || size > INT32_MAX ? -1 : int32_t(size);
}
