#include "platform/machine/files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

std::string& data_root() {
  static std::string root = ".";
  return root;
}

// Splits a program path into components; false when it could leave the root.
bool split(const char* dos_path, std::vector<std::string>* parts) {
  if (dos_path == nullptr || dos_path[0] == '\0') return false;
  std::string path(dos_path);
  for (char& ch : path)
    if (ch == '\\') ch = '/';
  if (path[0] == '/' || path.find(':') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts->push_back(part);
    start = end + 1;
  }
  return !parts->empty();
}

// The entry of `dir` named `name`: an exact match first, then one that
// differs only in letter case; the name as given when there is none.
std::string match_component(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  if (std::filesystem::exists(dir / name, ec)) return name;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (strcasecmp(entry.c_str(), name.c_str()) == 0) return entry;
  }
  return name;
}

// Goes down from `path` through `parts`, each matched by letter case. False
// when a component on the way is a link: a link could lead anywhere, so
// nothing below one is reached. With `last_may_be_link` the last component
// may be one; the callers then never write through it.
bool descend_without_links(std::filesystem::path* path, const std::vector<std::string>& parts, bool last_may_be_link) {
  std::error_code ec;
  for (size_t i = 0; i < parts.size(); ++i) {
    *path /= match_component(*path, parts[i]);
    const bool last = i + 1 == parts.size();
    if (std::filesystem::is_symlink(*path, ec) && !(last && last_may_be_link)) return false;
  }
  return true;
}

std::string& drive_root_override() {
  static std::string root;
  return root;
}

bool has_drive(const char* dos_path) {
  return dos_path != nullptr && std::isalpha(static_cast<unsigned char>(dos_path[0])) && dos_path[1] == ':';
}

// Maps a drive path; with `create` the drive folder is made first (so a
// file can be written at its top).
bool map_drive(const char* dos_path, std::string* host, bool create) {
  host->clear();
  if (!has_drive(dos_path)) return false;
  std::vector<std::string> parts;
  std::string rest(dos_path + 2);
  if (rest.empty() || rest[0] != '\\') return false;   // drive-relative paths are not used
  rest = rest.substr(1);
  if (!rest.empty() && !split(rest.c_str(), &parts)) return false;
  for (const auto& part : parts)
    if (part.find(':') != std::string::npos) return false;
  std::filesystem::path path(MachineDriveRoot());
  path /= std::string("drive_") + char(std::tolower(static_cast<unsigned char>(dos_path[0])));
  std::error_code ec;
  if (create) std::filesystem::create_directories(path, ec);
  if (std::filesystem::is_symlink(path, ec)) return false;
  if (!descend_without_links(&path, parts, false)) return false;
  *host = path.string();
  return true;
}

}   // namespace

const char* MachineEnvironment(const char* name) { return std::getenv(name); }

void MachineSetDriveRoot(const std::string& root) { drive_root_override() = root; }

std::string MachineDriveRoot() {
  if (!drive_root_override().empty()) return drive_root_override();
  if (const char* root = std::getenv("KELV_DRIVE_ROOT"); root != nullptr && root[0] != '\0') return root;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
    return std::string(data) + "/kelvarn";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return std::string(home) + "/.local/share/kelvarn";
  return "kelvarn";
}

bool MapDrivePath(const char* dos_path, std::string* host) { return map_drive(dos_path, host, false); }

bool MachineMakeDirectory(const char* dos_path) {
  std::string host;
  if (!map_drive(dos_path, &host, true)) return false;
  std::error_code ec;
  // One level at a time, so no link below the drive folder is followed.
  std::filesystem::create_directory(host, ec);
  return std::filesystem::is_directory(std::filesystem::symlink_status(host, ec));
}

bool MachineIsDirectory(const char* dos_path) {
  std::string host;
  if (!MapDrivePath(dos_path, &host)) return false;
  std::error_code ec;
  return std::filesystem::is_directory(std::filesystem::symlink_status(host, ec));
}

void MachineSetDataRoot(const std::string& root) { data_root() = root.empty() ? "." : root; }
const std::string& MachineDataRoot() { return data_root(); }

namespace {

// A path below the current folder. Reading goes through folders that are
// links (a data folder linked to where the game's files really are); a
// write never does, so nothing is written outside the current folder.
bool map_current(const char* dos_path, std::string* host, bool writing) {
  host->clear();
  std::vector<std::string> parts;
  if (!split(dos_path, &parts)) return false;
  std::filesystem::path path(data_root());
  if (writing) {
    if (!descend_without_links(&path, parts, true)) return false;
  } else {
    for (const auto& part : parts) path /= match_component(path, part);
  }
  *host = path.string();
  return true;
}

}   // namespace

bool MapDosPath(const char* dos_path, std::string* host) { return map_current(dos_path, host, false); }

std::FILE* MachineOpenFile(const char* dos_path, const char* mode) {
  std::string host;
  const bool writing = mode[0] != 'r' || std::strchr(mode, '+') != nullptr;
  const bool mapped =
      has_drive(dos_path) ? map_drive(dos_path, &host, mode[0] != 'r') : map_current(dos_path, &host, writing);
  std::error_code ec;
  if (!mapped || (writing && std::filesystem::is_symlink(host, ec))) {
    errno = EACCES;
    return nullptr;
  }
  return std::fopen(host.c_str(), mode);
}

bool MachineRemoveFile(const char* dos_path) {
  std::string host;
  const bool mapped = has_drive(dos_path) ? MapDrivePath(dos_path, &host) : map_current(dos_path, &host, true);
  if (!mapped) return false;
  return std::remove(host.c_str()) == 0;
}

bool MachineFileLength(std::FILE* file, int64_t* length) {
  struct stat info {};
  if (file == nullptr || ::fstat(fileno(file), &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  *length = int64_t(info.st_size);
  return true;
}

namespace {

// Creates `path` as a new, empty file for writing. O_EXCL with O_NOFOLLOW
// never opens through a link; what stands at the name already (a temporary
// file left by a crash, or a link planted there) is removed once, the link
// itself and not its target.
std::FILE* create_new_file(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags, 0666);
  if (fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0) fd = ::open(path.c_str(), kFlags, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    const int saved = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = saved;
  }
  return f;
}

}   // namespace

bool MachineBeginReplace(const char* dos_path, MachineReplacement* replacement) {
  *replacement = MachineReplacement{};
  std::string host;
  const bool mapped = has_drive(dos_path) ? map_drive(dos_path, &host, true) : map_current(dos_path, &host, true);
  if (!mapped) {
    errno = EACCES;
    return false;
  }
  // The rename replaces whatever entry bears the name, a link included.
  replacement->temporary = host + ".new";
  replacement->file = create_new_file(replacement->temporary);
  if (replacement->file == nullptr) return false;
  replacement->host = host;
  return true;
}

bool MachineFinishReplace(MachineReplacement* replacement) {
  std::FILE* f = replacement->file;
  if (f == nullptr) return false;
  replacement->file = nullptr;
  bool ok = std::fflush(f) == 0;
  ok = ::fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(replacement->temporary.c_str(), replacement->host.c_str()) == 0;
  if (!ok) {
    const int saved = errno;
    std::remove(replacement->temporary.c_str());
    errno = saved;
  }
  return ok;
}

void MachineAbandonReplace(MachineReplacement* replacement) {
  if (replacement->file == nullptr) return;
  const int saved = errno;
  std::fclose(replacement->file);
  replacement->file = nullptr;
  std::remove(replacement->temporary.c_str());
  errno = saved;
}

bool MachineReplaceFile(const char* dos_path, const void* data, size_t size) {
  if (data == nullptr && size != 0) {
    errno = EACCES;
    return false;
  }
  MachineReplacement replacement;
  if (!MachineBeginReplace(dos_path, &replacement)) return false;
  if (size != 0 && std::fwrite(data, size, 1, replacement.file) != 1) {
    MachineAbandonReplace(&replacement);
    return false;
  }
  return MachineFinishReplace(&replacement);
}
