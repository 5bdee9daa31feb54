/*
 * Edits an INI-style text file held whole in memory. OpenIniFile loads it into a heap buffer with
 * kIniGrowth spare bytes, and every change goes through replace_text, which shifts the rest of the
 * text and marks the file modified so CloseIniFile writes it back. Lookups leave positions in the
 * IniFile: FindIniSection sets section, body and cursor; FindIniItem searches from cursor up to
 * the next '[' and sets item and value; the Read calls walk the value's comma-separated elements
 * through list_cursor. So a section must be found before items are looked up or inserted, and an
 * item must be found before it is read or written.
 */
#include "platform/config_file.h"

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_io.h"
#include "platform/sound.h"

namespace {

// The end of the text counts as a line end, so scans stop there too.
bool line_end(const IniFile* ini, int32_t i) {
  return i >= ini->length || ini->buffer[i] == '\r' || ini->buffer[i] == '\n';
}

int32_t skip_spaces(const IniFile* ini, int32_t i) {
  while (i < ini->length && ini->buffer[i] == ' ') ++i;
  return i;
}

// Where the next element of the current value starts, or -1.
int32_t element_start(const IniFile* ini) { return ini->list_cursor >= 0 ? ini->list_cursor : ini->value; }

// Replaces bytes [from, to) of the text with `n` bytes of `text`, moving the
// rest; 0 when the result would not fit the buffer.
int32_t replace_text(IniFile* ini, int32_t from, int32_t to, const char* text, int32_t n) {
  // Fails with nothing changed when the result would exceed capacity. For example, with length 10,
  // replacing [2,5) by 4 bytes gives 11. Positions stored in ini are not moved, so text behind the
  // edit must be searched again.
  if (ini->buffer == nullptr || from < 0 || to < from || to > ini->length || n < 0) return 0;
  const int64_t new_length = int64_t(ini->length) - (to - from) + n;
  if (new_length > ini->capacity) return 0;
  // The tail is moved before the new bytes are copied in, so it is not overwritten when the text
  // grows.
  std::memmove(ini->buffer + from + n, ini->buffer + to, size_t(ini->length - to));
  if (n > 0) std::memcpy(ini->buffer + from, text, size_t(n));
  ini->length = int32_t(new_length);
  ini->flags |= kIniModified;
  return 1;
}

// The current value's text: from its first non-space character to its line end.
bool value_range(const IniFile* ini, int32_t* from, int32_t* to) {
  // value is -1 when the item's line had no '='.
  if (ini->value < 0) return false;
  int32_t i = skip_spaces(ini, ini->value);
  *from = i;
  while (!line_end(ini, i)) ++i;
  *to = i;
  return true;
}

void format_number(char* out, size_t size, int32_t number, bool hex) {
  // Hex is written as lowercase 0x digits.
  if (hex) std::snprintf(out, size, "0x%x", uint32_t(number));
  else std::snprintf(out, size, "%d", number);
}

// Inserts "key<spaces to width>= text" CR LF at the start of the current section's body.
int32_t insert_item(IniFile* ini, const char* key, const char* text, int32_t width) {
  // Inserts at cursor, which FindIniSection sets to the section body's start, so the new item
  // becomes the section's first line. For example, key "Port", width 10, text "0x220" builds the
  // 19-byte line "Port      = 0x220" plus CR LF.
  if (ini->cursor < 0) return 0;
  const size_t key_length = std::strlen(key);
  const size_t pad = width > 0 && size_t(width) > key_length ? size_t(width) - key_length : 0;
  const size_t text_length = std::strlen(text);
  const size_t total = key_length + pad + 2 + text_length + 2;
  if (total > size_t(INT32_MAX)) return 0;
  char* line = static_cast<char*>(std::malloc(total));
  if (line == nullptr) return 0;
  char* p = line;
  std::memcpy(p, key, key_length);
  p += key_length;
  std::memset(p, ' ', pad);
  p += pad;
  std::memcpy(p, "= ", 2);
  p += 2;
  std::memcpy(p, text, text_length);
  p += text_length;
  std::memcpy(p, "\r\n", 2);
  const int32_t ok = replace_text(ini, ini->cursor, ini->cursor, line, int32_t(total));
  std::free(line);
  return ok;
}

}   // namespace

int32_t OpenIniFile(IniFile* ini, const char* name) {
  const int32_t size = GetFileLength(name);
  // Refuses a size whose growth margin would overflow int32.
  if (size < 0 || size > INT32_MAX - kIniGrowth) return 0;
  *ini = IniFile{};
  std::snprintf(ini->name, sizeof ini->name, "%s", name);
  ini->capacity = size + kIniGrowth;
  ini->buffer = static_cast<char*>(std::malloc(size_t(ini->capacity)));
  if (ini->buffer == nullptr) return 0;
  // The file may have grown since it was measured: the load refuses to pass
  // the buffer's end rather than write over it.
  LoadWholeFile(name, reinterpret_cast<uint8_t*>(ini->buffer), 0, ini->capacity);
  // The length is the size the load reports, not the size measured above.
  ini->length = last_file_size;
  return 1;
}

int32_t CloseIniFile(IniFile* ini) {
  // Written back only when something changed; the buffer is freed either way.
  if (ini->buffer != nullptr && (ini->flags & kIniModified)) SaveWholeFile(ini->name, ini->buffer, ini->length);
  std::free(ini->buffer);
  ini->buffer = nullptr;
  ini->length = 0;
  ini->flags = 0;
  return 1;
}

// A '[' anywhere in the text starts a candidate. The name must match case-sensitively and be
// followed directly by ']'. On success cursor and body point at the start of the next line; for
// example, "[DIGITAL]" plus CR LF at offset 0 gives section 0 and body 11.
int32_t FindIniSection(IniFile* ini, const char* name) {
  if (ini->buffer == nullptr) return 0;
  const int32_t name_length = int32_t(std::strlen(name));
  int32_t i = 0;
  while (i < ini->length) {
    if (ini->buffer[i] != '[') {
      ++i;
      continue;
    }
    const int32_t open = i++;
    int32_t k = 0;
    while (k < name_length && i < ini->length && ini->buffer[i] == name[k]) ++i, ++k;
    if (k == name_length && i < ini->length && ini->buffer[i] == ']') {
      while (i < ini->length && ini->buffer[i] != '\n') ++i;
      if (i < ini->length) ++i;   // past the line feed
      ini->section = open;
      ini->cursor = ini->body = i;
      return 1;
    }
    ++i;   // behind the mismatching character
  }
  return 0;
}

int32_t FindIniItem(IniFile* ini, const char* key) {
  // Searching needs a found section, since cursor must be set.
  if (ini->buffer == nullptr || ini->cursor < 0 || key[0] == '\0') return 0;
  const int32_t key_length = int32_t(std::strlen(key));
  int32_t i = ini->cursor;
  // Matches the key as an exact, case-sensitive prefix starting at any position, not only at a
  // line start. The search stops at the next '[', so it never leaves the section. cursor is not
  // moved, so each lookup starts again from the section body and key order does not matter.
  while (i < ini->length && ini->buffer[i] != '[') {
    const int32_t start = i;
    int32_t k = 0;
    while (k < key_length && i < ini->length && ini->buffer[i] == key[k]) ++i, ++k;
    if (k == key_length) {
      while (!line_end(ini, i) && ini->buffer[i] != '=') ++i;
      ini->value = i < ini->length && ini->buffer[i] == '=' ? i + 1 : -1;
      ini->list_cursor = -1;
      ini->item = start;
      return 1;
    }
    // Go on behind the character that did not match (it is not tried again
    // as the start of a new match).
    if (i < ini->length && ini->buffer[i] == '[') break;
    ++i;
  }
  return 0;
}

// Takes one element up to a comma, space or line end, then moves list_cursor past a following
// comma. For example, "0x220, 5" yields 544, and the next call yields 5. A second character 'x'
// selects hex.
int32_t ReadIniNumber(IniFile* ini, int32_t* out) {
  int32_t i = element_start(ini);
  if (i < 0) return 0;
  i = skip_spaces(ini, i);
  if (line_end(ini, i)) return 0;
  char text[32] = {};
  int32_t n = 0;
  while (!line_end(ini, i) && ini->buffer[i] != ',' && ini->buffer[i] != ' ') {
    if (n < 31) text[n++] = ini->buffer[i];
    ++i;   // a longer number is cut at 31 characters; the rest is passed over
  }
  if (n == 0) return 0;
  text[n] = '\0';
  i = skip_spaces(ini, i);
  ini->list_cursor = i < ini->length && ini->buffer[i] == ',' ? i + 1 : i;
  if (n >= 2 && text[1] == 'x') {
    *out = HexToInt(text + 2);
  } else {
    // The C library's reading without its overflow: out-of-range text wraps.
    const long long v = std::strtoll(text, nullptr, 10);
    *out = int32_t(uint32_t(uint64_t(v)));
  }
  return 1;
}

// Copies at most size-1 characters up to a comma or line end. Trailing spaces are kept, and the
// part that does not fit is skipped. For example, size 4 and "Yes please" give "Yes".
int32_t ReadIniString(IniFile* ini, char* out, int32_t size) {
  int32_t i = element_start(ini);
  if (i < 0 || size <= 0) return 0;
  i = skip_spaces(ini, i);
  int32_t n = 0;
  while (!line_end(ini, i) && ini->buffer[i] != ',' && n < size - 1) out[n++] = ini->buffer[i++];
  out[n] = '\0';
  while (!line_end(ini, i) && ini->buffer[i] != ',') ++i;   // the part that did not fit
  ini->list_cursor = i < ini->length && ini->buffer[i] == ',' ? i + 1 : i;
  return 1;
}

int32_t HexDigitValue(char c) {
  static const char kUpper[] = "0123456789ABCDEF";
  static const char kLower[] = "0123456789abcdef";
  for (int32_t d = 0; d < 16; ++d)
    if (c == kUpper[d] || c == kLower[d]) return d;
  return -1;
}

// Only the first eight digits count. "220" gives 544 and "FFFFFFFF" wraps to -1.
int32_t HexToInt(const char* digits) {
  size_t n = std::strlen(digits);
  if (n > 8) n = 8;
  int64_t sum = 0;
  for (size_t k = 0; k < n; ++k) sum = sum * 16 + HexDigitValue(digits[k]);
  return int32_t(uint32_t(uint64_t(sum)));
}

int32_t GetIniNumber(IniFile* ini, const char* key, int32_t* out) {
  return FindIniItem(ini, key) && ReadIniNumber(ini, out) ? 1 : 0;
}

int32_t WriteIniNumber(IniFile* ini, int32_t number) {
  int32_t from = 0, to = 0;
  if (!value_range(ini, &from, &to)) return 0;
  // Keeps the existing form: a value whose second character is 'x' is rewritten in hex. The whole
  // value range is replaced, including any later list elements.
  const bool hex = to - from >= 2 && ini->buffer[from + 1] == 'x';
  char text[16];
  format_number(text, sizeof text, number, hex);
  return replace_text(ini, from, to, text, int32_t(std::strlen(text)));
}

int32_t WriteIniString(IniFile* ini, const char* text) {
  int32_t from = 0, to = 0;
  if (!value_range(ini, &from, &to)) return 0;
  const size_t n = std::strlen(text);
  if (n > size_t(INT32_MAX)) return 0;
  return replace_text(ini, from, to, text, int32_t(n));
}

int32_t IsIniYes(IniFile* ini, const char* key) {
  char text[32];
  if (!FindIniItem(ini, key) || !ReadIniString(ini, text, sizeof text)) return 0;
  // Case-insensitive, so "yes" and "YES" both count. Trailing spaces kept by ReadIniString make
  // the text differ.
  return strcasecmp(text, "YES") == 0 ? 1 : 0;
}

int32_t GetIniString(IniFile* ini, const char* key, char* out, int32_t size) {
  return FindIniItem(ini, key) && ReadIniString(ini, out, size) ? 1 : 0;
}

// Only changes an existing item; a missing key gives 0.
int32_t WriteIniYesNo(IniFile* ini, const char* key, int32_t flag) {
  if (!FindIniItem(ini, key)) return 0;
  return WriteIniString(ini, flag ? "Yes" : "No");
}

int32_t DeleteIniItem(IniFile* ini, const char* key) {
  if (!FindIniItem(ini, key)) return 0;
  // Removes from where the key matched through the line feed, then forgets the item's positions.
  int32_t end = ini->item;
  while (end < ini->length && ini->buffer[end] != '\n') ++end;
  if (end < ini->length) ++end;   // through the line feed
  if (!replace_text(ini, ini->item, end, "", 0)) return 0;
  ini->item = ini->value = ini->list_cursor = -1;
  return 1;
}

int32_t DeleteIniSection(IniFile* ini, const char* name) {
  if (!FindIniSection(ini, name)) return 0;
  int32_t end = ini->cursor;
  while (end < ini->length && ini->buffer[end] != '[') ++end;
  if (!replace_text(ini, ini->section, end, "", 0)) return 0;
  ini->section = ini->cursor = ini->body = ini->item = ini->value = ini->list_cursor = -1;
  return 1;
}

// Appends CR LF, "[name]", CR LF at the end of the text, e.g. 13 bytes for "DIGITAL". section
// points at the '[' and cursor sits at the new end, so items added next follow the header. Returns
// 0 when the section already exists.
int32_t AddIniSection(IniFile* ini, const char* name) {
  if (ini->buffer == nullptr || FindIniSection(ini, name)) return 0;
  const size_t name_length = std::strlen(name);
  if (name_length > size_t(INT32_MAX) - 6) return 0;
  char* text = static_cast<char*>(std::malloc(name_length + 6));
  if (text == nullptr) return 0;
  std::memcpy(text, "\r\n[", 3);
  std::memcpy(text + 3, name, name_length);
  std::memcpy(text + 3 + name_length, "]\r\n", 3);
  const int32_t at = ini->length;
  const int32_t ok = replace_text(ini, at, at, text, int32_t(name_length + 6));
  std::free(text);
  if (!ok) return 0;
  ini->section = at + 2;
  ini->cursor = ini->body = ini->length;
  ini->item = ini->value = ini->list_cursor = -1;
  return 1;
}

int32_t AddIniStringItem(IniFile* ini, const char* key, const char* text, int32_t width) {
  if (FindIniItem(ini, key)) return WriteIniString(ini, text);
  return insert_item(ini, key, text, width);
}

int32_t AddIniNumberItem(IniFile* ini, const char* key, int32_t number, int32_t width, int32_t base) {
  // An existing item keeps its own decimal or hex form; base 16 only shapes a new item.
  if (FindIniItem(ini, key)) return WriteIniNumber(ini, number);
  char text[16];
  format_number(text, sizeof text, number, base == 16);
  return insert_item(ini, key, text, width);
}

int32_t ReadSoundDeviceConfig(const char* name) {
  // Resets the globals first, so a failed read leaves defaults.
  sound_device_id = -1;
  driver_settings = KitDriverSettings{};
  IniFile ini;
  if (!OpenIniFile(&ini, name)) return 0;
  int32_t id = -1;
  // The device id is stored as soon as it is read, even if a later key is missing. The result is 1
  // only when all four numbers are found.
  const bool ok = FindIniSection(&ini, "DIGITAL") && GetIniNumber(&ini, "DeviceID", &id) &&
                  (sound_device_id = id, GetIniNumber(&ini, "DevicePort", &driver_settings.port)) &&
                  GetIniNumber(&ini, "DeviceDMA", &driver_settings.dma) &&
                  GetIniNumber(&ini, "DeviceIRQ", &driver_settings.irq);
  CloseIniFile(&ini);
  return ok ? 1 : 0;
}
