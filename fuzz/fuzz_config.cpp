// Fuzzes the configuration-file reader with "hmiset.cfg": the sound card's
// settings, the sound device started from them, and the reader's searches
// and edits, written back on close.
#include <cstdint>

#include "fuzz/harness.h"
#include "platform/config_file.h"
#include "platform/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshProgram();
  FuzzWriteFile("hmiset.cfg", data, size);
  FuzzRun([] {
    ReadSoundDeviceConfig("hmiset.cfg");
    if (StartSoundDevice(5)) {
      HeadlessAdvance(20000000);
      StopSoundDevice();
    }
    IniFile ini;
    if (!OpenIniFile(&ini, "hmiset.cfg")) return;
    char text[64];
    int32_t number = 0;
    if (FindIniSection(&ini, "DIGITAL")) {
      GetIniNumber(&ini, "DeviceIRQ", &number);
      GetIniString(&ini, "DeviceName", text, sizeof text);
      IsIniYes(&ini, "DeviceDMA");
      if (FindIniItem(&ini, "DevicePort")) WriteIniNumber(&ini, 0x220);
      WriteIniYesNo(&ini, "Enabled", 1);
      DeleteIniItem(&ini, "DeviceID");
      AddIniNumberItem(&ini, "DeviceID", 0xe016, 8, 16);
      AddIniStringItem(&ini, "Note", "fuzz", 8);
    }
    DeleteIniSection(&ini, "MIDI");
    AddIniSection(&ini, "EXTRA");
    CloseIniFile(&ini);
  });
  return 0;
}
