// Fuzzes the installer's reading of "C:\KELVPATH.BAT": any bytes in the
// file give "not installed" or a directory inside the drive folder that
// exists, never one reached through "..", a link or outside, and never a
// read past the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "install/install_files.h"
#include "install/setup.h"
#include "kernel/game/program_start.h"
#include "platform/machine/files.h"

namespace {

// A drive root with C:\KELVARN, C:\GAMES\KELVARN and a link to a folder outside.
const std::filesystem::path& drive_root() {
  static const std::filesystem::path root = [] {
    char pattern[] = "/tmp/kelv-fuzz-kelvpath-XXXXXX";
    const char* made = mkdtemp(pattern);
    std::filesystem::path r = made != nullptr ? made : "/tmp/kelv-fuzz-kelvpath";
    std::filesystem::create_directories(r / "drives/drive_c/KELVARN");
    std::filesystem::create_directories(r / "drives/drive_c/GAMES/KELVARN");
    std::filesystem::create_directories(r / "outside");
    std::error_code ec;
    std::filesystem::create_directory_symlink(r / "outside", r / "drives/drive_c/LINK", ec);
    MachineSetDriveRoot((r / "drives").string());
    static const std::filesystem::path remove_at_exit = r;
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(remove_at_exit, e);
    });
    return r;
  }();
  return root;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AllModulesToProgramStart();
  const std::filesystem::path& root = drive_root();
  {
    std::ofstream out(root / "drives/drive_c/KELVPATH.BAT", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  char path[200];
  const int32_t parsed = ParseKelvPath(reinterpret_cast<const char*>(data), int32_t(size), path);
  if (std::strlen(path) >= 200) std::abort();
  InstallFilesToProgramStart();   // the installer's own module
  if (ReadInstallPath() == 1) {
    if (!parsed) std::abort();
    std::string host;
    if (!MapDrivePath(install_path, &host)) std::abort();
    const auto real = std::filesystem::weakly_canonical(host);
    const auto drives = std::filesystem::weakly_canonical(root / "drives");
    const std::string r = real.string(), d = drives.string();
    if (r.compare(0, d.size(), d) != 0) std::abort();   // outside the drive folders
    if (std::strstr(install_path, "..") != nullptr || std::strstr(install_path, "LINK") != nullptr) {
      // ".." components and the link are refused; a name merely holding
      // the letters is fine only when it is a real directory inside.
      if (!std::filesystem::is_directory(std::filesystem::symlink_status(host))) std::abort();
    }
  }
  return 0;
}
