/*
 * Tests for the movie header reader. Each test writes a movie through the test file writer into a
 * temporary data root and opens it, then checks three things. Every header line and catalogue
 * entry must parse. A damaged, truncated or inconsistent file must be refused with every pointer
 * field left null. The sector reader must fill a buffer only up to the next 2048-byte boundary.
 * Loops call RplFreeHeader after each case so the next open starts with nothing held, and TearDown
 * frees whatever the last open kept.
 */
#include "movie/movie_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/files.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_file_writer.h"
#include "tests/support/temp_dir.h"

namespace {

class MovieHeaderTest : public ::testing::Test {
 protected:
  // The data root must point at the temporary directory before any open, so that the backslash
  // path "fmv\\test.rpl" resolves to the file the test just wrote. TearDown restores the root to
  // "." after freeing.
  void SetUp() override { MachineSetDataRoot(dir_.path()); }
  void TearDown() override {
    RplFreeHeader(&header_);
    MachineSetDataRoot(".");
  }

  // Both helpers overwrite the same file and reopen it, so each call replaces whatever an earlier
  // case wrote. They return the reader's error code, and header_ is filled only when that code is
  // kRplOk.
  RplError Open(const MovieFilePlan& plan) {
    dir_.Write("fmv/test.rpl", WriteMovieFile(plan));
    return RplOpenMovieFile(&header_, "fmv\\test.rpl");
  }
  RplError OpenBytes(const std::string& bytes) {
    dir_.Write("fmv/test.rpl", bytes);
    return RplOpenMovieFile(&header_, "fmv\\test.rpl");
  }
  // After a refused open, all five owned pointers must be null, whether the reader freed them on
  // failure or never allocated them.
  void ExpectNothingHeld() {
    EXPECT_EQ(header_.name, nullptr);
    EXPECT_EQ(header_.date, nullptr);
    EXPECT_EQ(header_.author, nullptr);
    EXPECT_EQ(header_.sound_format, nullptr);
    EXPECT_EQ(header_.catalogue, nullptr);
  }

  TempDir dir_;
  MovieHeader header_;
};

// Chunk k holds 100+k video bytes of value k and 50k silent sound bytes. Chunk 0 is therefore 100
// video bytes with no sound, chunk 1 is 101;50 and chunk 2 is 102;100. Later tests rebuild
// catalogue lines from these sizes.
MovieFilePlan ThreeChunks() {
  MovieFilePlan plan = DefaultMoviePlan(320, 240, 2);
  for (int k = 0; k < 3; ++k) {
    MovieFileChunk c;
    c.video.assign(size_t(100 + k), uint8_t(k));
    c.sound.assign(size_t(50 * k), 0x80);
    plan.chunks.push_back(c);
  }
  return plan;
}

// Sets every numeric line the default plan leaves alone, then compares each field. The writer
// reports where it put each chunk and the catalogue, so the reader's offsets are checked against
// real positions. Text fields keep their trailing line feed. last_chunk is the index of the final
// chunk: 2 for three chunks.
TEST_F(MovieHeaderTest, ReadsEveryHeaderLineAndTheCatalogue) {
  MovieFilePlan plan = ThreeChunks();
  plan.lines[kLineDepth] = "15";
  plan.lines[kLineSoundRate] = "22050";
  plan.lines[kLineSoundChannels] = "2";
  plan.lines[kLineSoundPrecision] = "16";
  plan.lines[kLineEvenChunkSize] = "4096";
  plan.lines[kLineOddChunkSize] = "2048";
  plan.lines[kLineSpriteOffset] = "-1";
  plan.lines[kLineSpriteSize] = "7";
  plan.lines[kLineKeyFrameOffset] = "9";
  std::vector<uint32_t> offsets;
  uint32_t catalogue_at = 0;
  dir_.Write("fmv/test.rpl", WriteMovieFile(plan, &offsets, &catalogue_at));
  ASSERT_EQ(RplOpenMovieFile(&header_, "fmv\\test.rpl"), kRplOk);
  EXPECT_STREQ(header_.name, "Test movie\n");
  EXPECT_STREQ(header_.date, "1 January\n");
  EXPECT_STREQ(header_.author, "Kelvarn tests\n");
  EXPECT_STREQ(header_.sound_format, "1\n");
  EXPECT_EQ(header_.video_format, 124);
  EXPECT_EQ(header_.width, 320);
  EXPECT_EQ(header_.height, 240);
  EXPECT_EQ(header_.depth, 15);
  EXPECT_FLOAT_EQ(header_.frame_rate, 12.5f);
  EXPECT_EQ(header_.sound_rate, 22050);
  EXPECT_EQ(header_.sound_channels, 2);
  EXPECT_EQ(header_.sound_precision, 16);
  EXPECT_EQ(header_.frames_per_chunk, 2);
  EXPECT_EQ(header_.last_chunk, 2);
  EXPECT_EQ(header_.even_chunk_size, 4096);
  EXPECT_EQ(header_.odd_chunk_size, 2048);
  EXPECT_EQ(header_.catalogue_offset, int32_t(catalogue_at));
  EXPECT_EQ(header_.sprite_offset, -1);
  EXPECT_EQ(header_.sprite_size, 7);
  EXPECT_EQ(header_.key_frame_offset, 9);
  EXPECT_EQ(header_.marker, kMovieHeaderMarker);
  ASSERT_NE(header_.catalogue, nullptr);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(header_.catalogue[k].offset, int32_t(offsets[size_t(k)]));
    EXPECT_EQ(header_.catalogue[k].video_bytes, 100 + k);
    EXPECT_EQ(header_.catalogue[k].sound_bytes, 50 * k);
  }
}

// Only each line's leading text is read, and what follows is ignored. The magic must match case
// for case from the first column. The format number may have leading spaces and a '+', but it must
// equal the expected value exactly, so "12" fails. The frame rate may have a fraction.
TEST_F(MovieHeaderTest, LinesAreReadByTheirLeadingNumber) {
  struct Case {
    int line;
    const char* text;
    bool opens;
  };
  const Case cases[] = {
      {kLineMagic, "ARMovie and more", true},
      {kLineMagic, "armovie", false},
      {kLineMagic, "ARMovi", false},
      {kLineMagic, " ARMovie", false},
      {kLineFormat, "124 (vector quantised)", true},
      {kLineFormat, "  +124", true},
      {kLineFormat, "125", false},
      {kLineFormat, "12", false},
      {kLineFormat, "", false},
      {kLineWidth, "320 pixels", true},
      {kLineFrameRate, "15", true},
      {kLineFrameRate, " 7.25 fps", true},
  };
  for (const Case& c : cases) {
    MovieFilePlan plan = ThreeChunks();
    plan.lines[size_t(c.line)] = c.text;
    EXPECT_EQ(Open(plan), c.opens ? kRplOk : kRplBadHeader) << c.line << ": " << c.text;
    if (!c.opens) ExpectNothingHeld();
    RplFreeHeader(&header_);
  }
  // The loop checks only the open result, so the parsed fractional rate is checked once here.
  MovieFilePlan plan = ThreeChunks();
  plan.lines[kLineFrameRate] = " 7.25 fps";
  ASSERT_EQ(Open(plan), kRplOk);
  EXPECT_FLOAT_EQ(header_.frame_rate, 7.25f);
}

// A single chunk gives last_chunk 0, and the catalogue still holds entry 0 with both sizes.
TEST_F(MovieHeaderTest, OneChunkMovieHasAOneLineCatalogue) {
  MovieFilePlan plan = DefaultMoviePlan(64, 64, 4);
  plan.chunks.push_back({std::vector<uint8_t>(64, 1), std::vector<uint8_t>(32, 0x80)});
  ASSERT_EQ(Open(plan), kRplOk);
  EXPECT_EQ(header_.last_chunk, 0);
  EXPECT_EQ(header_.catalogue[0].video_bytes, 64);
  EXPECT_EQ(header_.catalogue[0].sound_bytes, 32);
}

// A catalogue line is an offset, then a comma, then video bytes, then a semicolon, then sound
// bytes. Spaces around the numbers, trailing words and a further ";999" are accepted. Swapped or
// missing separators are refused.
TEST_F(MovieHeaderTest, CatalogueLineFormsAcceptedAndRefused) {
  struct Case {
    const char* second_line;   // replaces chunk 1's line; "%o" is its offset
    bool opens;
  };
  const Case cases[] = {
      {"%o,101;50", true},     {"%o, 101 ; 50 trailing words", true},
      {"%o,101;50;999", true}, {"%o,101,50", false},   // no ';'
      {"%o;101,50", false},                            // ';' before ',' is not after it
      {"%o 101 50", false},    {"", false},
  };
  for (const Case& c : cases) {
    MovieFilePlan plan = ThreeChunks();
    std::vector<uint32_t> offsets;
    WriteMovieFile(plan, &offsets);
    std::string line = c.second_line;
    if (line.rfind("%o", 0) == 0) line = std::to_string(offsets[1]) + line.substr(2);
    plan.catalogue = {std::to_string(offsets[0]) + ",100;0", line, std::to_string(offsets[2]) + ",102;100"};
    EXPECT_EQ(Open(plan), c.opens ? kRplOk : kRplBadHeader) << c.second_line;
    if (!c.opens) ExpectNothingHeld();
    RplFreeHeader(&header_);
  }
}

// Each value breaks a range the reader enforces. Width must be positive and below 4096. The frame
// rate must be positive, numeric and finite. Frames per chunk times the chunk count must fit 32
// bits: 2000000000 x 3 does not. last_chunk must match the catalogue lines present. The catalogue
// offset must lie after the header and inside the file.
TEST_F(MovieHeaderTest, DamagedHeadersAreRefused) {
  struct Case {
    int line;
    const char* text;
  };
  const Case cases[] = {
      {kLineWidth, "0"},
      {kLineWidth, "-320"},
      {kLineWidth, "4096"},
      {kLineWidth, "99999999999"},   // does not fit 32 bits
      {kLineHeight, "0"},
      {kLineHeight, "2147483647"},
      {kLineFrameRate, "0"},
      {kLineFrameRate, "-12.5"},
      {kLineFrameRate, "fast"},
      {kLineFrameRate, "1000000"},
      {kLineFrameRate, "1000000000000000000000000000000000000000000000000000"},   // past any float
      {kLineFramesPerChunk, "0"},
      {kLineFramesPerChunk, "-1"},
      {kLineFramesPerChunk, "2000000000"},   // frames per chunk x chunks passes 32 bits
      {kLineLastChunk, "-1"},
      {kLineLastChunk, "3"},            // four chunks, three catalogue lines
      {kLineLastChunk, "1000000000"},   // no room in the file for so many lines
      {kLineLastChunk, "2147483647"},
      {kLineCatalogueOffset, "-5"},
      {kLineCatalogueOffset, "2147483647"},   // past the end of the file
      {kLineCatalogueOffset, "30"},           // inside the header: not a catalogue
  };
  for (const Case& c : cases) {
    MovieFilePlan plan = ThreeChunks();
    // Turning these off keeps the writer from replacing the damaged text with the true value.
    if (c.line == kLineLastChunk) plan.auto_last_chunk = false;
    if (c.line == kLineCatalogueOffset) plan.auto_catalogue_offset = false;
    plan.lines[size_t(c.line)] = c.text;
    EXPECT_EQ(Open(plan), kRplBadHeader) << c.line << ": " << c.text;
    ExpectNothingHeld();
    RplFreeHeader(&header_);
  }
}

// Every chunk must fit between its own offset and the next one. Offsets must rise, sizes must not
// be negative, and video plus sound must not reach the following chunk's offset. The last chunk
// must also end before the catalogue.
TEST_F(MovieHeaderTest, ChunksOutsideTheChunkAreaAreRefused) {
  // Each case rewrites the catalogue with offsets relative to the real ones.
  struct Case {
    const char* what;
    int64_t shift0, video0, sound0, shift2;
  };
  const Case cases[] = {
      {"as written", 0, 100, 0, 0},
      {"chunk 0 bigger than its room", 0, 101, 1, 0},
      {"sound runs into the next chunk", 0, 100, 5, 0},
      {"negative video bytes", 0, -1, 0, 0},
      {"negative sound bytes", 0, 100, -1, 0},
      {"offsets out of order", 500, 0, 0, 0},
      {"last chunk beyond the catalogue", 0, 100, 0, 100000},
      {"negative offset", -100000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MovieFilePlan plan = ThreeChunks();
    std::vector<uint32_t> offsets;
    WriteMovieFile(plan, &offsets);
    plan.catalogue = {std::to_string(int64_t(offsets[0]) + c.shift0) + "," + std::to_string(c.video0) + ";" +
                          std::to_string(c.sound0),
                      std::to_string(offsets[1]) + ",101;50",
                      std::to_string(int64_t(offsets[2]) + c.shift2) + ",102;100"};
    // Only the "as written" case restores the true entry: offset unchanged, 100 video and 0 sound
    // bytes.
    EXPECT_EQ(Open(plan), c.shift0 == 0 && c.video0 == 100 && c.sound0 == 0 && c.shift2 == 0 ? kRplOk : kRplBadHeader)
        << c.what;
    RplFreeHeader(&header_);
  }
}

TEST_F(MovieHeaderTest, ShortAndOverlongLinesAreRefused) {
  const std::string good = WriteMovieFile(ThreeChunks());
  // Cut inside the header and inside the catalogue.
  for (size_t keep : {size_t(0), size_t(5), size_t(40), good.size() - 10}) {
    // Cuts at 0, 5 and 40 bytes fall inside the header, and ten bytes short of the end falls
    // inside the catalogue. Each must be refused without keeping a partly read header.
    EXPECT_EQ(OpenBytes(good.substr(0, keep)), kRplBadHeader) << keep;
    ExpectNothingHeld();
  }
  // A 255-character line with its line feed fits; one more character does not.
  for (size_t length : {size_t(254), size_t(255)}) {
    MovieFilePlan plan = ThreeChunks();
    plan.lines[kLineName] = std::string(length, 'n');
    // A 254-character name plus its line feed reads back as 255 characters. One more character
    // exceeds the reader's line limit.
    EXPECT_EQ(Open(plan), length == 254 ? kRplOk : kRplBadHeader) << length;
    if (length == 254) {
      EXPECT_EQ(std::strlen(header_.name), 255u);
    }
    RplFreeHeader(&header_);
  }
}

TEST_F(MovieHeaderTest, MissingFileCannotBeOpened) {
  EXPECT_EQ(RplOpenMovieFile(&header_, "fmv\\none.rpl"), kRplCannotOpenHeader);
  // A path climbing out of the data root fails the same way as a missing file.
  EXPECT_EQ(RplOpenMovieFile(&header_, "..\\escape.rpl"), kRplCannotOpenHeader);
}

// RplReadHeader reports 1 or 0 rather than an RplError, and refuses a null file or a null header
// before reading.
TEST_F(MovieHeaderTest, ReadHeaderRefusesNullArguments) {
  EXPECT_EQ(RplReadHeader(nullptr, &header_), 0);
  dir_.Write("fmv/test.rpl", WriteMovieFile(ThreeChunks()));
  std::FILE* f = MachineOpenFile("fmv\\test.rpl", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(RplReadHeader(f, nullptr), 0);
  EXPECT_EQ(RplReadHeader(f, &header_), 1);
  std::fclose(f);
}

TEST_F(MovieHeaderTest, FreeHeaderOnlyFreesUnderTheMarker) {
  // Without the marker the pointers are not the reader's: they stay.
  char name[] = "not ours";
  ChunkEntry entries[1] = {};
  MovieHeader h;
  h.marker = 0;
  h.name = name;
  h.catalogue = entries;
  RplFreeHeader(&h);
  EXPECT_EQ(h.name, name);
  EXPECT_EQ(h.catalogue, entries);
  // RplInitHeader sets the marker and clears the pointers and last_chunk. Only after that is
  // RplFreeHeader allowed to release anything.
  RplInitHeader(&h);
  EXPECT_EQ(h.marker, kMovieHeaderMarker);
  EXPECT_EQ(h.name, nullptr);
  EXPECT_EQ(h.catalogue, nullptr);
  EXPECT_EQ(h.last_chunk, 0);
  RplFreeHeader(&h);   // nothing held: nothing to free
  RplFreeHeader(nullptr);
}

// RplReadToSector reads from the offset to the next multiple of 2048 and advances *fill by that
// span. From offset 100 it reads 2048-100 = 1948 bytes, and from 4095 it reads 1. An offset
// already on a boundary reads a full 2048, not 0. The span is added to fill even on a short read,
// so only bytes present in the file are compared.
TEST_F(MovieHeaderTest, ReadToSectorReadsUpToTheNextBoundary) {
  std::string bytes(3 * 2048 + 300, '\0');
  // i*7 gives neighbouring bytes different values, so a read from the wrong offset shows up.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  dir_.Write("fmv/data.rpl", bytes);
  std::FILE* f = MachineOpenFile("fmv\\data.rpl", "rb");
  ASSERT_NE(f, nullptr);
  struct Case {
    int32_t offset;
    size_t count;
    RplError result;
  };
  const Case cases[] = {
      {0, 2048, kRplOk},
      {2048, 2048, kRplOk},
      {100, 1948, kRplOk},
      {4095, 1, kRplOk},
      {3 * 2048 + 100, 1948, kRplShortRead},   // only 200 bytes are left
  };
  for (const Case& c : cases) {
    // The 0xEE fill makes any write past the expected count visible at ring[c.count].
    std::vector<uint8_t> ring(4096, 0xEE);
    uint8_t* fill = ring.data();
    EXPECT_EQ(RplReadToSector(f, c.offset, &fill), c.result) << c.offset;
    EXPECT_EQ(size_t(fill - ring.data()), c.count) << c.offset;
    const size_t got = std::min(c.count, bytes.size() - size_t(c.offset));
    for (size_t i = 0; i < got; ++i) ASSERT_EQ(char(ring[i]), bytes[size_t(c.offset) + i]);
    EXPECT_EQ(ring[c.count], 0xEE);   // nothing past the boundary
  }
  std::vector<uint8_t> ring(2048);
  uint8_t* fill = ring.data();
  // A negative offset fails the seek and leaves fill where it was.
  EXPECT_EQ(RplReadToSector(f, -1, &fill), kRplSeekFailed);
  EXPECT_EQ(fill, ring.data());
  std::fclose(f);
}

// chunk_align puts chunk 0 on a sector boundary, so the first read asks for a whole sector. The
// file ends sooner, hence the short read, but fill still moves by 2048. Chunk 0 has no sound, so
// chunk 1's bytes begin right after its 100 video bytes.
TEST_F(MovieHeaderTest, AlignedChunkZeroGivesAFullFirstRead) {
  MovieFilePlan plan = ThreeChunks();
  plan.chunk_align = 2048;
  ASSERT_EQ(Open(plan), kRplOk);
  ASSERT_EQ(header_.catalogue[0].offset % 2048, 0);
  std::FILE* f = MachineOpenFile("fmv\\test.rpl", "rb");
  std::vector<uint8_t> ring(4096);
  uint8_t* fill = ring.data();
  EXPECT_EQ(RplReadToSector(f, header_.catalogue[0].offset, &fill), kRplShortRead);   // the file is shorter
  EXPECT_EQ(fill - ring.data(), 2048);
  EXPECT_EQ(ring[0], 0);     // chunk 0's video bytes are 0
  EXPECT_EQ(ring[100], 1);   // chunk 1 follows directly
  std::fclose(f);
}

TEST_F(MovieHeaderTest, WriterMadeMovieHoldsDecodableFrames) {
  // A movie from the encoder: its catalogue leads to the frames' headers.
  MovieEncoder encoder(64, 48, MovieEncoderOptions{});
  MovieFilePlan plan = DefaultMoviePlan(64, 48, 2);
  for (int k = 0; k < 2; ++k) {
    MovieFileChunk c;
    for (int f = 0; f < 2; ++f) {
      const std::vector<uint8_t> frame = encoder.EncodeFrame(MakeTwoColourPicture(64, 48, uint32_t(k * 2 + f)));
      c.video.insert(c.video.end(), frame.begin(), frame.end());
    }
    c.sound.assign(441, 0x80);
    plan.chunks.push_back(c);
  }
  const std::string bytes = WriteMovieFile(plan);
  dir_.Write("fmv/test.rpl", bytes);
  ASSERT_EQ(RplOpenMovieFile(&header_, "fmv\\test.rpl"), kRplOk);
  // Walks each chunk's frames from its catalogue offset. Bytes 4 to 6 of a frame form a
  // little-endian 24-bit length that steps to the next frame, and the flag word from bytes 0 and 2
  // must have one of the tested bits set. After the last frame the position must land exactly at
  // offset plus video_bytes.
  for (int k = 0; k <= header_.last_chunk; ++k) {
    size_t at = size_t(header_.catalogue[k].offset);
    for (int f = 0; f < header_.frames_per_chunk; ++f) {
      const uint32_t flags = uint8_t(bytes[at]) | uint32_t(uint8_t(bytes[at + 2])) << 16;
      EXPECT_NE(flags & 0x114, 0u);
      at += uint8_t(bytes[at + 4]) | size_t(uint8_t(bytes[at + 5])) << 8 | size_t(uint8_t(bytes[at + 6])) << 16;
    }
    EXPECT_EQ(at, size_t(header_.catalogue[k].offset + header_.catalogue[k].video_bytes));
  }
}

}   // namespace
