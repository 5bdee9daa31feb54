// ARMovie files: a 21-line text header, chunks of frames and sound, and a text
// catalogue of the chunks at an offset the header gives. This module reads and
// checks the header and the catalogue, and does the aligned first read that
// starts the streaming.
//
// A movie file is outside input: every value that later sizes an allocation
// or a read (picture size, frame rate, chunk count, catalogue and chunk
// offsets) is bounded here, and a file that breaks a bound fails to open
// with kRplBadHeader.
#pragma once
#include <cstdint>
#include <cstdio>

#include "movie/rpl_error.h"

// One chunk of the catalogue: where it starts in the file, then the bytes of
// its video part (frames) and of its sound part, which follows the video.
struct ChunkEntry {
  int32_t offset;
  int32_t video_bytes;
  int32_t sound_bytes;
};

constexpr uint32_t kMovieHeaderMarker = 0x9F82C384;   // the record is initialised
constexpr int32_t kMovieVideoFormat = 124;
constexpr int kMovieHeaderLines = 21;
constexpr int kMovieLineBuffer = 256;     // a line is at most 255 characters with its line feed
constexpr int32_t kMovieMaxSide = 2048;   // widest and highest picture accepted
constexpr float kMovieMaxFrameRate = 1000.0f;
constexpr int32_t kSectorBytes = 2048;

struct MovieHeader {
  char* name = nullptr;           // line 2, with its line feed (the player cuts it off)
  char* date = nullptr;           // line 3
  char* sound_format = nullptr;   // line 10
  char* author = nullptr;         // line 4
  int32_t video_format = 0;       // line 5
  int32_t width = 0;              // lines 6-8
  int32_t height = 0;
  int32_t depth = 0;
  int32_t sound_rate = 0;   // lines 11-13
  int32_t sound_channels = 0;
  int32_t sound_precision = 0;
  int32_t frames_per_chunk = 0;   // line 14
  int32_t last_chunk = 0;         // line 15: chunks - 1
  int32_t even_chunk_size = 0;    // lines 16-17
  int32_t odd_chunk_size = 0;
  int32_t catalogue_offset = 0;   // line 18: also the end of the chunk area
  int32_t sprite_offset = 0;      // lines 19-21
  int32_t sprite_size = 0;
  int32_t key_frame_offset = 0;
  uint32_t marker = 0;               // kMovieHeaderMarker while the pointers below are owned
  float frame_rate = 0.0f;           // line 9, frames per second
  ChunkEntry* catalogue = nullptr;   // last_chunk + 1 entries
};

// Opens the file (a program path such as "fmv\\cafe.rpl"), reads header and
// catalogue and checks the format: 0, kRplCannotOpenHeader or kRplBadHeader.
RplError RplOpenMovieFile(MovieHeader* header, const char* path);
// 1 when header and catalogue were read; 0 otherwise, with everything read freed.
int32_t RplReadHeader(std::FILE* file, MovieHeader* header);
// The 21 lines; 1 or 0.
int32_t RplParseHeader(std::FILE* file, MovieHeader* header);
// The catalogue; 1 or 0.
int32_t RplParseCatalogue(std::FILE* file, MovieHeader* header);
// Frees the four strings and the catalogue, nulling each, when the marker is set.
void RplFreeHeader(MovieHeader* header);
// Sets the marker and nulls the strings, the catalogue and the last chunk number.
void RplInitHeader(MovieHeader* header);
// Seeks to `offset` and reads up to the next 2048-byte boundary of the file
// (2048 - offset mod 2048 bytes) to *destination, which then moves on by that
// much. *destination must have room for 2048 bytes. 0, kRplSeekFailed or
// kRplShortRead.
RplError RplReadToSector(std::FILE* file, int32_t offset, uint8_t** destination);
