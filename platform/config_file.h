// Text configuration files of "[section]" header lines and "name = value"
// item lines, read (and edited) whole in memory. The game reads one of them,
// "hmiset.cfg", for its sound card.
//
// The searches are plain character matches over the file's bytes rather than
// line parsing, because the files the installer writes are read that way.
// Every scan stops at the end of the text, and an item's value also ends at a
// line feed, so a file without CR LF endings cannot lead a read astray.
#pragma once
#include <cstdint>

struct IniFile {
  uint8_t flags = 0;   // kIniModified when the text changed (written back on close)
  char name[128] = {};
  char* buffer = nullptr;   // the text, followed by room for growth
  int32_t length = 0;       // bytes of text
  int32_t capacity = 0;     // length at open + kIniGrowth
  // Offsets into buffer; -1 stands for "none".
  int32_t cursor = -1;        // body of the current section (the line after its header)
  int32_t section = -1;       // the "[" of the current section
  int32_t item = -1;          // first character of the item found last
  int32_t value = -1;         // first character after its "=", -1 when its line has none
  int32_t list_cursor = -1;   // next element of a value list, -1 none
  int32_t body = -1;          // same place as cursor
};

constexpr uint8_t kIniModified = 0x80;
constexpr int32_t kIniGrowth = 1024;

// 0 when the file cannot be opened or sized; else 1 with the text loaded.
int32_t OpenIniFile(IniFile* ini, const char* name);
// Writes the text back when it was changed, frees the buffer; 1.
int32_t CloseIniFile(IniFile* ini);
// 1 and the section becomes current, or 0 (names match case and all).
int32_t FindIniSection(IniFile* ini, const char* name);
// FindIniItem then ReadIniNumber; 1 when both succeed.
int32_t GetIniNumber(IniFile* ini, const char* key, int32_t* out);

int32_t FindIniItem(IniFile* ini, const char* key);
// The next element of the current value: decimal, or hexadecimal after "0x".
int32_t ReadIniNumber(IniFile* ini, int32_t* out);
int32_t ReadIniString(IniFile* ini, char* out, int32_t size);
int32_t HexToInt(const char* digits);
int32_t HexDigitValue(char c);

// Editing: 1 on success, 0 when the key or section is missing or the text
// would outgrow the buffer.
int32_t WriteIniNumber(IniFile* ini, int32_t number);
int32_t WriteIniString(IniFile* ini, const char* text);
int32_t IsIniYes(IniFile* ini, const char* key);
int32_t GetIniString(IniFile* ini, const char* key, char* out, int32_t size);
int32_t WriteIniYesNo(IniFile* ini, const char* key, int32_t flag);
int32_t DeleteIniItem(IniFile* ini, const char* key);
int32_t DeleteIniSection(IniFile* ini, const char* name);
int32_t AddIniSection(IniFile* ini, const char* name);
int32_t AddIniStringItem(IniFile* ini, const char* key, const char* text, int32_t width);
int32_t AddIniNumberItem(IniFile* ini, const char* key, int32_t number, int32_t width, int32_t base);

// Sound card settings from the [DIGITAL] section of `name` into
// sound_device_id and driver_settings (both cleared first: no card). 1 when
// the file, the section and all four keys were read.
int32_t ReadSoundDeviceConfig(const char* name);
