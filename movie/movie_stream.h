// The movie stream: one ARMovie file read in fixed pieces into a ring buffer,
// frames decoded straight out of it and sound converted out of it, driven by
// a small step machine (read, video, sound) that the caller runs once per
// loop turn. The player has no clock of its own: the glue paces it.
#pragma once
#include <cstdint>
#include <cstdio>

#include "movie/codec.h"
#include "movie/movie_audio.h"
#include "movie/movie_header.h"
#include "movie/rpl_state.h"

constexpr int32_t kReadPiece = 0x2000;
constexpr int32_t kNoChunk = 999999;   // the sound or video chunk of a stream without sound or codec
constexpr int32_t kStepRead = 1, kStepVideo = 2, kStepSound = 3;

using MovieProgress = void (*)();
using MovieReadDone = void (*)(int32_t stream_id);

struct MovieStream {
  uint8_t* ring_base = nullptr;
  std::FILE** file_handle = nullptr;   // cell holding the open file (null when the open failed)
  MovieHeader header;
  char file_name[80] = {};
  // Positions in the ring buffer, as byte offsets from its base. A wrapped
  // chunk's start is virtual and may lie before the base (a negative offset),
  // so positions are never kept as addresses.
  int64_t fill_position = 0;
  int64_t first_uncounted_frame = 0;
  int64_t partly_loaded_chunk_start = 0;
  int64_t sound_restart = 0;
  int64_t video_chunk_start = 0;
  int64_t sound_chunk_start = 0;
  int64_t ring_end = 0;
  int64_t restart_chunk_start = 0;
  int64_t oldest_byte_needed = 0;
  int64_t video_wrap_limit = 0;
  int64_t sound_wrap_limit = 0;
  // Clock fields: the glue's alone.
  int32_t first_start_time = 0;
  int32_t clock_offset = 0;
  int32_t start_time = 0;
  int32_t pause_time = 0;
  int32_t paused = 0;
  int32_t started = 0;
  int32_t frame_in_chunk = 0;
  int32_t frames_available = 0;
  int32_t frames_decoded = 0;
  int32_t chunks_loaded = 0;
  int32_t sound_chunk = 0;
  int32_t video_chunk = 0;
  int32_t progress_interval = 0;
  int32_t progress_countdown = 0;
  int32_t last_frame = 0;
  int32_t step_target = 0;
  int32_t sound_left = 0;
  int32_t ring_bytes = 0;
  uint32_t bytes_to_read = 0;
  ReadRequest* request = nullptr;
  MovieReadDone read_done = nullptr;
  MovieProgress progress = nullptr;
  int32_t step_state = kStepVideo;
  int32_t running = 0;
  int32_t read_piece = kReadPiece;
  int32_t stream_id = 0;
};

RplError RplOpenMovie(MovieStream** stream, MovieProgress progress, int32_t interval, const char* path,
                      int32_t ring_bytes);
void RplCloseMovie(MovieStream* stream);
RplError RplPreload(MovieStream* stream, MovieCodec* codec, MovieAudio* audio);
// Back to the movie's start: every frame, chunk and decode counter 0, the
// sound context as at its opening, and the ring and both sound buffers filled
// again from the file as by RplPreload.
RplError RplRewind(MovieStream* stream, MovieCodec* codec, MovieAudio* audio);
// `image`, `mix_picture` and b go to RplDecodeFrame with every frame decoded.
RplError RplPlayStep(MovieStream* stream, MovieCodec* codec, MovieAudio* audio, void* image, int32_t decode,
                     uint8_t* surface, const uint8_t* mix_picture, int32_t b);
void RplReadDone(int32_t stream_id);
void RplCountLoadedChunks(MovieStream* stream, int64_t fill, int32_t* chunks, int32_t* frames, int64_t* chunk_start,
                          int64_t* first_uncounted);
RplError RplReadPiece(MovieStream* stream);
RplError RplReadRest(MovieStream* stream);
MovieStream* RplNewStream(int32_t ring_bytes);
void RplFreeStream(MovieStream* stream);
RplError RplAddReadRequest(MovieStream* stream, ReadRequest** list);
void RplRemoveReadRequest(MovieStream* stream, ReadRequest** list);
RplError RplOpenFile(std::FILE** handle, const char* path);
void RplCloseFile(std::FILE* handle);

// Bytes of chunk k in the file (the last one ends at the catalogue).
int32_t ChunkSize(const MovieHeader& header, int32_t k);
int32_t RplGetFrameCount(const MovieStream* stream);
