#include "movie/movie_header.h"

#include <cstdlib>
#include <cstring>

#include "platform/machine/files.h"

namespace {

// Reads one line (at most 255 characters with its line feed). A longer line
// is a damaged file: reading on would take its tail for the next line.
bool ReadLine(std::FILE* file, char (&line)[kMovieLineBuffer]) {
  if (std::fgets(line, kMovieLineBuffer, file) == nullptr) return false;
  if (std::strchr(line, '\n') != nullptr) return true;
  const int next = std::fgetc(file);
  if (next == EOF) return true;   // the file's last line, without a line feed
  std::ungetc(next, file);
  return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A leading decimal integer: blanks, a sign, digits; reading stops at the
// first other character, and a line without digits reads as 0. A number that
// does not fit 32 bits is refused rather than wrapped.
bool ParseLeadingInt(const char* s, int32_t* out) {
  while (IsBlank(*s)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  int64_t value = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    value = value * 10 + (*s - '0');
    if (value > int64_t(INT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  *out = int32_t(value);
  return true;
}

// A leading decimal number with an optional fraction, by the same rule
// (independent of the C locale).
void ParseLeadingFloat(const char* s, float* out) {
  while (IsBlank(*s)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  double value = 0.0;
  for (; *s >= '0' && *s <= '9'; ++s) value = value * 10.0 + (*s - '0');
  if (*s == '.') {
    double scale = 0.1;
    for (++s; *s >= '0' && *s <= '9'; ++s, scale *= 0.1) value += (*s - '0') * scale;
  }
  // A number beyond any float would not narrow to one; it is far out of range
  // anyway and is refused by the bounds that follow.
  if (value > 1.0e30) value = 1.0e30;
  *out = float(negative ? -value : value);
}

char* CopyLine(const char* line) {
  const size_t n = std::strlen(line) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy != nullptr) std::memcpy(copy, line, n);
  return copy;
}

// Values the rest of the player sizes allocations and reads by.
bool PictureValuesSound(const MovieHeader& h) {
  if (h.width < 1 || h.width > kMovieMaxSide || h.height < 1 || h.height > kMovieMaxSide) return false;
  if (!(h.frame_rate > 0.0f && h.frame_rate <= kMovieMaxFrameRate)) return false;
  return h.frames_per_chunk >= 1;
}

}   // namespace

int32_t RplParseHeader(std::FILE* file, MovieHeader* header) {
  if (std::fseek(file, 0, SEEK_SET) != 0) return 0;
  char line[kMovieLineBuffer];
  if (!ReadLine(file, line) || std::strncmp(line, "ARMovie", 7) != 0) return 0;
  char** const strings[kMovieHeaderLines + 1] = {
      nullptr, nullptr, &header->name, &header->date, &header->author,      nullptr,
      nullptr, nullptr, nullptr,       nullptr,       &header->sound_format};
  int32_t* const numbers[kMovieHeaderLines + 1] = {nullptr,
                                                   nullptr,
                                                   nullptr,
                                                   nullptr,
                                                   nullptr,
                                                   &header->video_format,
                                                   &header->width,
                                                   &header->height,
                                                   &header->depth,
                                                   nullptr,
                                                   nullptr,
                                                   &header->sound_rate,
                                                   &header->sound_channels,
                                                   &header->sound_precision,
                                                   &header->frames_per_chunk,
                                                   &header->last_chunk,
                                                   &header->even_chunk_size,
                                                   &header->odd_chunk_size,
                                                   &header->catalogue_offset,
                                                   &header->sprite_offset,
                                                   &header->sprite_size,
                                                   &header->key_frame_offset};
  for (int n = 2; n <= kMovieHeaderLines; ++n) {
    if (!ReadLine(file, line)) return 0;
    if (strings[n] != nullptr) {
      *strings[n] = CopyLine(line);
      if (*strings[n] == nullptr) return 0;
    } else if (numbers[n] != nullptr) {
      if (!ParseLeadingInt(line, numbers[n])) return 0;
    } else {   // line 9
      ParseLeadingFloat(line, &header->frame_rate);
    }
  }
  return PictureValuesSound(*header) ? 1 : 0;
}

int32_t RplParseCatalogue(std::FILE* file, MovieHeader* header) {
  if (header->last_chunk < 0 || header->catalogue_offset < 0) return 0;
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long file_size = std::ftell(file);
  if (file_size < 0 || header->catalogue_offset > file_size) return 0;
  // Every catalogue line holds at least "0,0;0" and a line feed, so the bytes
  // after the catalogue offset bound the chunk count before anything is
  // allocated for it.
  const int64_t chunks = int64_t(header->last_chunk) + 1;
  if (chunks > (int64_t(file_size) - header->catalogue_offset + 1) / 6) return 0;
  if (chunks * header->frames_per_chunk > INT32_MAX) return 0;
  if (std::fseek(file, header->catalogue_offset, SEEK_SET) != 0) return 0;
  header->catalogue = static_cast<ChunkEntry*>(std::calloc(size_t(chunks), sizeof(ChunkEntry)));
  if (header->catalogue == nullptr) return 0;
  char line[kMovieLineBuffer];
  for (int64_t k = 0; k < chunks; ++k) {
    ChunkEntry& e = header->catalogue[k];
    if (!ReadLine(file, line) || !ParseLeadingInt(line, &e.offset)) return 0;
    const char* comma = std::strchr(line, ',');
    if (comma == nullptr || !ParseLeadingInt(comma + 1, &e.video_bytes)) return 0;
    const char* semicolon = std::strchr(comma, ';');
    if (semicolon == nullptr || !ParseLeadingInt(semicolon + 1, &e.sound_bytes)) return 0;
  }
  // The chunks lie in order inside the chunk area, each holding its video
  // and sound parts: the player reads and walks them by these numbers.
  for (int64_t k = 0; k < chunks; ++k) {
    const ChunkEntry& e = header->catalogue[k];
    const int64_t end = k + 1 < chunks ? header->catalogue[k + 1].offset : header->catalogue_offset;
    if (e.offset < 0 || e.offset > end || e.video_bytes < 0 || e.sound_bytes < 0) return 0;
    if (int64_t(e.video_bytes) + e.sound_bytes > end - e.offset) return 0;
  }
  return 1;
}

int32_t RplReadHeader(std::FILE* file, MovieHeader* header) {
  if (file == nullptr || header == nullptr) return 0;
  header->marker = kMovieHeaderMarker;
  header->name = header->date = header->sound_format = header->author = nullptr;
  header->catalogue = nullptr;
  header->last_chunk = 0;
  if (RplParseHeader(file, header) && RplParseCatalogue(file, header)) return 1;
  RplFreeHeader(header);
  return 0;
}

void RplFreeHeader(MovieHeader* header) {
  if (header == nullptr || header->marker != kMovieHeaderMarker) return;
  for (char** s : {&header->name, &header->date, &header->sound_format, &header->author}) {
    std::free(*s);
    *s = nullptr;
  }
  std::free(header->catalogue);
  header->catalogue = nullptr;
}

void RplInitHeader(MovieHeader* header) {
  header->marker = kMovieHeaderMarker;
  header->name = header->date = header->sound_format = header->author = nullptr;
  header->catalogue = nullptr;
  header->last_chunk = 0;
}

RplError RplOpenMovieFile(MovieHeader* header, const char* path) {
  std::FILE* file = MachineOpenFile(path, "rb");
  if (file == nullptr) return kRplCannotOpenHeader;
  if (!RplReadHeader(file, header)) {
    std::fclose(file);
    return kRplBadHeader;
  }
  std::fclose(file);
  if (header->video_format == kMovieVideoFormat) return kRplOk;
  RplFreeHeader(header);
  return kRplBadHeader;
}

RplError RplReadToSector(std::FILE* file, int32_t offset, uint8_t** destination) {
  if (offset < 0 || std::fseek(file, offset, SEEK_SET) != 0) return kRplSeekFailed;
  const size_t count = size_t(kSectorBytes - offset % kSectorBytes);
  const size_t got = std::fread(*destination, 1, count, file);
  *destination += count;
  return got == count ? kRplOk : kRplShortRead;
}
