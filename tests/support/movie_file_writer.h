// Test support: writes ARMovie files (21 header lines, chunks of video and
// sound, the catalogue) from a small description, with every piece open to
// damage for reader tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Header line numbers (1-based, as in the file).
enum MovieLine : int {
  kLineMagic = 1,
  kLineName,
  kLineDate,
  kLineAuthor,
  kLineFormat,
  kLineWidth,
  kLineHeight,
  kLineDepth,
  kLineFrameRate,
  kLineSoundFormat,
  kLineSoundRate,
  kLineSoundChannels,
  kLineSoundPrecision,
  kLineFramesPerChunk,
  kLineLastChunk,
  kLineEvenChunkSize,
  kLineOddChunkSize,
  kLineCatalogueOffset,
  kLineSpriteOffset,
  kLineSpriteSize,
  kLineKeyFrameOffset
};

struct MovieFileChunk {
  std::vector<uint8_t> video;   // frames back to back
  std::vector<uint8_t> sound;
};

struct MovieFilePlan {
  // Lines 1-21 without their line feeds (index 0 unused). The last chunk
  // number and the catalogue offset are filled in by WriteMovieFile unless
  // the auto flags are cleared.
  std::vector<std::string> lines;
  bool auto_last_chunk = true;
  bool auto_catalogue_offset = true;
  uint32_t chunk_align = 0;   // chunk 0 starts at a multiple of this (0: right after the header)
  std::vector<MovieFileChunk> chunks;
  std::vector<std::string> catalogue;   // lines without line feeds; empty: made from the chunks
  std::string after_catalogue;
};

// A well-formed plan: format 124, the given size, 12.5 frames per second,
// 8-bit mono sound at 11025 Hz, `frames_per_chunk` frames a chunk.
MovieFilePlan DefaultMoviePlan(int32_t width, int32_t height, int32_t frames_per_chunk);

// The file's bytes. `chunk_offsets`, when given, receives where each chunk went.
std::string WriteMovieFile(const MovieFilePlan& plan, std::vector<uint32_t>* chunk_offsets = nullptr,
                           uint32_t* catalogue_offset = nullptr);
