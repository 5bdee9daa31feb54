/*
 * Reads a movie file into a ring buffer in fixed pieces and plays frames and sound out of it.
 * RplOpenMovie builds the stream, loads the header, opens the file and links a read request into
 * rpl_state's list. RplPreload must then fill the ring and point the codec and sound at its start
 * before RplPlayStep loops over the read, video and sound states until `running` drops. Each
 * request's status goes idle, pending, complete and back to idle, and the reads here complete
 * inside their own call through read_done.
 */
#include "movie/movie_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/machine/files.h"

namespace {

// The smallest ring that holds the aligned first read and a piece after it.
constexpr int32_t kSmallestRing = kSectorBytes + 2 * kReadPiece;

// Little-endian 32-bit load: bytes 01 02 03 04 give 0x04030201 whatever the host's byte order.
uint32_t LoadWord(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Caps at INT32_MAX / 2, so a large 64-bit product still fits int32 with room for the +1 steps
// made on it later.
int32_t ClampFrames(int64_t frames) { return int32_t(std::min<int64_t>(frames, INT32_MAX / 2)); }

// Drops the last character, whatever it is: "Title\n" becomes "Title"; null and empty strings stay
// as they are.
void CutLineEnd(char* text) {
  if (text == nullptr) return;
  const size_t n = std::strlen(text);
  if (n > 0) text[n - 1] = '\0';
}

// Position of the current frame in the ring, or -1 without a codec.
int64_t FrameOffset(const MovieStream* s, const MovieCodec* codec) {
  // Callers handle -1: VideoState ends the movie on it, RplPlayStep clamps it to 0.
  if (codec == nullptr || codec->context->frame_pointer == nullptr) return -1;
  return codec->context->frame_pointer - s->ring_base;
}

// Resets the room, aims `destination` at the buffer other than fill_index (0 gives buffer[1],
// anything else buffer[0]), calls `filled`, then sets fill_index to -1, which makes SoundState do
// nothing while it stays so.
void HandOverSoundBuffer(MovieAudio* audio) {
  MovieAudioContext& c = *audio->context;
  c.room = c.buffer_size;
  c.piece = c.maximum_piece;
  c.destination = c.fill_index == 0 ? c.buffer[1] : c.buffer[0];
  c.filled(audio);
  c.fill_index = -1;
}

}   // namespace

int32_t ChunkSize(const MovieHeader& h, int32_t k) {
  // Offsets 2048 and 10240 make chunk 0 8192 bytes long; k must lie in 0..last_chunk.
  const int32_t end = k < h.last_chunk ? h.catalogue[k + 1].offset : h.catalogue_offset;
  return end - h.catalogue[k].offset;
}

int32_t RplGetFrameCount(const MovieStream* stream) {
  if (stream == nullptr) return 0;
  // Worked in 64 bits: 10 frames per chunk and last_chunk 4 give 50.
  return ClampFrames(int64_t(stream->header.frames_per_chunk) * (int64_t(stream->header.last_chunk) + 1));
}

MovieStream* RplNewStream(int32_t ring_bytes) {
  // A smaller ring could not hold the sector-aligned first read plus a piece, so no stream is
  // made.
  if (ring_bytes < kSmallestRing) return nullptr;
  auto* stream = new (std::nothrow) MovieStream;
  if (stream == nullptr) return nullptr;
  stream->file_handle = new (std::nothrow) std::FILE*(nullptr);
  stream->ring_base = static_cast<uint8_t*>(std::calloc(size_t(ring_bytes), 1));
  // RplFreeStream copes with either allocation missing, since free and delete accept null.
  if (stream->file_handle == nullptr || stream->ring_base == nullptr) {
    RplFreeStream(stream);
    return nullptr;
  }
  return stream;
}

void RplFreeStream(MovieStream* stream) {
  if (stream == nullptr) return;
  std::free(stream->ring_base);
  delete stream->file_handle;
  delete stream;
}

RplError RplOpenFile(std::FILE** handle, const char* path) {
  *handle = MachineOpenFile(path, "rb");
  return *handle == nullptr ? kRplCannotOpenMovie : kRplOk;
}

void RplCloseFile(std::FILE* handle) {
  if (handle != nullptr) std::fclose(handle);
}

RplError RplAddReadRequest(MovieStream* stream, ReadRequest** list) {
  // The new request starts idle (status 0), goes at the list's tail and becomes the stream's own.
  auto* request = new (std::nothrow) ReadRequest;
  if (request == nullptr) return kRplCannotOpenMovie;
  request->stream_id = stream->stream_id;
  ReadRequest** at = list;
  while (*at != nullptr) at = &(*at)->next;
  *at = request;
  stream->request = request;
  return kRplOk;
}

void RplRemoveReadRequest(MovieStream* stream, ReadRequest** list) {
  // Matches by pointer; a request not on the list leaves both list and stream unchanged.
  for (ReadRequest** at = list; *at != nullptr; at = &(*at)->next) {
    if (*at == stream->request) {
      *at = stream->request->next;
      delete stream->request;
      stream->request = nullptr;
      return;
    }
  }
}

void RplReadDone(int32_t stream_id) {
  // Only the first request with this id is marked; ids come from stream_counter, one per opened
  // stream.
  for (ReadRequest* r = rpl_state.requests; r != nullptr; r = r->next) {
    if (r->stream_id == stream_id) {
      r->status = kRequestComplete;
      return;
    }
  }
}

RplError RplOpenMovie(MovieStream** stream_out, MovieProgress progress, int32_t interval, const char* path,
                      int32_t ring_bytes) {
  MovieStream* s = RplNewStream(ring_bytes);
  *stream_out = nullptr;
  if (s == nullptr) return kRplNoStreamMemory;
  s->read_piece = kReadPiece;
  s->stream_id = rpl_state.stream_counter++;
  s->step_state = kStepVideo;
  s->ring_bytes = ring_bytes;
  s->progress_interval = s->progress_countdown = interval;
  s->progress = progress;
  s->read_done = RplReadDone;
  // Paths are cut to 79 characters to fit file_name.
  std::snprintf(s->file_name, sizeof s->file_name, "%s", path);
  RplInitHeader(&s->header);
  if (RplOpenMovieFile(&s->header, s->file_name) != kRplOk) {
    RplFreeHeader(&s->header);
    RplFreeStream(s);
    return kRplCannotOpenMovie;
  }
  CutLineEnd(s->header.name);
  CutLineEnd(s->header.author);
  CutLineEnd(s->header.date);
  CutLineEnd(s->header.sound_format);
  // The result is not needed: the cell, null on failure, is tested next.
  RplOpenFile(s->file_handle, s->file_name);
  if (*s->file_handle == nullptr || RplAddReadRequest(s, &rpl_state.requests) != kRplOk) {
    RplCloseFile(*s->file_handle);
    RplFreeHeader(&s->header);
    RplFreeStream(s);
    return kRplCannotOpenMovie;
  }
  s->request->status = kRequestIdle;
  *stream_out = s;
  return kRplOk;
}

void RplCloseMovie(MovieStream* stream) {
  if (stream == nullptr) return;
  RplCloseFile(*stream->file_handle);
  // Unlinked while the stream still holds the request; freeing the stream first would lose the
  // pointer this search matches on.
  RplRemoveReadRequest(stream, &rpl_state.requests);
  RplFreeHeader(&stream->header);
  RplFreeStream(stream);
}

// Reads one piece at fill_position and marks the request complete at once through read_done;
// read_piece bytes must fit before ring_end.
RplError RplReadPiece(MovieStream* s) {
  // Reads past the end of the file deliver nothing and are no error.
  (void)std::fread(s->ring_base + s->fill_position, 1, size_t(s->read_piece), *s->file_handle);
  s->read_done(s->stream_id);
  return kRplOk;
}

RplError RplReadRest(MovieStream* s) {
  // The final read takes what is left of the chunk area, cut to the room before ring_end.
  const size_t bytes = std::min<size_t>(s->bytes_to_read, size_t(s->ring_end - s->fill_position));
  (void)std::fread(s->ring_base + s->fill_position, 1, bytes, *s->file_handle);
  s->read_done(s->stream_id);
  return kRplOk;
}

// Advances k past each chunk lying wholly below fill, then counts whole frames of the partly
// loaded chunk by following each frame's length word at offset 4. Chunks of 8192 bytes and fill
// 10000 give k 1 and chunk_start 8192 before the walk; a chunk ending exactly at fill stays
// uncounted.
void RplCountLoadedChunks(MovieStream* s, int64_t fill, int32_t* k, int32_t* frames, int64_t* chunk_start,
                          int64_t* first_uncounted) {
  const MovieHeader& h = s->header;
  while (*k <= h.last_chunk && *chunk_start + ChunkSize(h, *k) < fill) {
    *chunk_start += ChunkSize(h, *k);
    *k += 1;
  }
  *first_uncounted = *chunk_start;
  *frames = ClampFrames(int64_t(*k) * h.frames_per_chunk);
  // The walk needs 16 bytes of the chunk and a positive start, so chunk 0 and a wrapped chunk's
  // virtual start get no per-frame count.
  if (*chunk_start > 0 && fill - *chunk_start >= 16) {
    // At most frames_per_chunk - 1 frames are added, so the partly loaded chunk never counts as
    // whole here.
    for (int32_t counted = 0; counted < h.frames_per_chunk - 1; ++counted) {
      // A length word that does not lie in the ring ends the count.
      if (*first_uncounted + 8 > s->ring_end) break;
      const int64_t next = *first_uncounted + LoadWord(s->ring_base + *first_uncounted + 4);
      // A frame counts only when 16 bytes past its end are in too; the first that is not ends the
      // walk.
      if (next + 16 >= fill) break;
      *first_uncounted = next;
      *frames += 1;
    }
  }
}

// Fills the ring synchronously from the first chunk and sets every position for playing from the
// start; RplRewind reuses it after clearing the counters.
RplError RplPreload(MovieStream* s, MovieCodec* codec, MovieAudio* audio) {
  const MovieHeader& h = s->header;
  s->ring_end = s->ring_bytes;
  s->fill_position = s->first_uncounted_frame = s->partly_loaded_chunk_start = 0;
  s->video_chunk_start = s->oldest_byte_needed = 0;
  s->video_wrap_limit = s->sound_wrap_limit = s->ring_end;
  s->last_frame = RplGetFrameCount(s) - 1;
  // The whole chunk area, from chunk 0 to the catalogue, is still to read.
  s->bytes_to_read = uint32_t(h.catalogue_offset - h.catalogue[0].offset);
  uint8_t* destination = s->ring_base;
  (void)RplReadToSector(*s->file_handle, h.catalogue[0].offset, &destination);
  s->fill_position = destination - s->ring_base;
  // Each read completes inside RplReadPiece, so passes alternate issuing and taking a piece until
  // the next would pass ring_end.
  while (s->fill_position + s->read_piece < s->ring_end) {
    if (s->request->status == kRequestIdle) {
      s->request->status = kRequestPending;
      RplReadPiece(s);
    } else if (s->request->status == kRequestComplete) {
      s->fill_position += s->read_piece;
      s->request->status = kRequestIdle;
      s->bytes_to_read -= uint32_t(s->read_piece);   // KEPT: unsigned, the preload reads on regardless
      if (s->progress_interval != 0 && s->progress != nullptr) {
        s->progress_countdown -= s->read_piece;
        // An interval of 32768 counts 24576, 16384, 8192, 0, then calls progress and returns to
        // 32768: one call per four pieces.
        if (s->progress_countdown < s->read_piece) {
          s->progress_countdown += s->progress_interval;
          s->progress();
        }
      }
    }
  }
  RplCountLoadedChunks(s, s->fill_position, &s->chunks_loaded, &s->frames_available, &s->partly_loaded_chunk_start,
                       &s->first_uncounted_frame);
  if (audio != nullptr) {
    MovieAudioContext& c = *audio->context;
    c.ring = s->ring_base;
    c.ring_bytes = s->ring_bytes;
    s->sound_chunk_start = 0;
    // Sound follows the video in each chunk, so it starts after chunk 0's video bytes.
    c.source = h.catalogue[0].video_bytes;
    s->sound_left = h.catalogue[0].sound_bytes;
    RplFillAudioBuffers(audio, s, s->chunks_loaded, {&s->sound_chunk, &s->sound_left, &s->sound_chunk_start});
    c.fill_index = -1;
  } else {
    // kNoChunk is never below video_chunk, so RplPlayStep guards the ring by the frame position
    // alone.
    s->sound_chunk = kNoChunk;
  }
  if (codec != nullptr) {
    codec->context->frame_pointer = s->ring_base;
    codec->context->frame_limit = s->ring_base + s->ring_bytes;
  } else {
    s->video_chunk = kNoChunk;
  }
  return kRplOk;
}

namespace {

// One read step: while a piece fits before ring_end it issues a read or takes a completed one
// without writing over oldest_byte_needed; once the ring is full it wraps the partly loaded chunk
// to the base when the base is free.
void ReadState(MovieStream* s, int32_t decode, MovieCodec* codec) {
  const MovieHeader& h = s->header;
  if (s->bytes_to_read != 0) {
    if (s->fill_position + s->read_piece < s->ring_end) {
      const int64_t oldest = s->oldest_byte_needed;
      // With oldest 5000, fill 12000 is clear; fill 0 is not, since 0 + 8192 reaches 5000.
      const bool clear = s->fill_position + s->read_piece < oldest || s->fill_position > oldest;
      if (clear || s->request->status == kRequestComplete) {
        if (s->request->status == kRequestIdle) {
          s->request->status = kRequestPending;
          // The last read goes through RplReadRest so it asks for no more than is left.
          if (s->bytes_to_read > uint32_t(s->read_piece)) {
            RplReadPiece(s);
          } else {
            RplReadRest(s);
          }
        } else if (s->request->status == kRequestComplete) {
          if (s->bytes_to_read > uint32_t(s->read_piece)) {
            s->fill_position += s->read_piece;
            s->bytes_to_read -= uint32_t(s->read_piece);
          } else {
            s->fill_position += s->bytes_to_read;
            s->bytes_to_read = 0;
          }
          // Recounted after each completed read so video and sound see new frames at once.
          RplCountLoadedChunks(s, s->fill_position, &s->chunks_loaded, &s->frames_available,
                               &s->partly_loaded_chunk_start, &s->first_uncounted_frame);
          s->request->status = kRequestIdle;
        }
      }
    } else if (s->chunks_loaded <= h.last_chunk && s->fill_position > s->oldest_byte_needed &&
               s->fill_position - s->first_uncounted_frame < s->oldest_byte_needed) {
      // Wrap: the partly loaded chunk's tail moves to the ring base. Its
      // start becomes virtual (before the base) so offsets inside the chunk
      // stay valid for the moved copy.
      const int64_t tail = s->fill_position - s->first_uncounted_frame;
      // The start keeps its distance before the moved tail: start 50000 and first uncounted frame
      // 60000 give -10000.
      s->partly_loaded_chunk_start = -(s->first_uncounted_frame - s->partly_loaded_chunk_start);
      s->restart_chunk_start = s->partly_loaded_chunk_start;
      s->sound_restart = s->partly_loaded_chunk_start + h.catalogue[s->chunks_loaded].video_bytes;
      // Video and sound reaching the old tail position jump to the ring base.
      s->video_wrap_limit = s->sound_wrap_limit = s->first_uncounted_frame;
      std::memmove(s->ring_base, s->ring_base + s->first_uncounted_frame, size_t(tail));
      s->fill_position = tail;
      s->first_uncounted_frame = 0;
    }
  }
  // With decode 0 the run ends after this read step.
  if (decode == 0) {
    s->running = 0;
  } else {
    s->step_state = codec != nullptr ? kStepVideo : kStepSound;
  }
}

// The next state is set first, so after kRplFrameNotLoaded the next RplPlayStep goes on with sound
// and reading instead of retrying the frame at once.
RplError VideoState(MovieStream* s, MovieCodec* codec, MovieAudio* audio, void* image, uint8_t* surface,
                    const uint8_t* mix_picture, int32_t b) {
  const MovieHeader& h = s->header;
  s->step_state = audio != nullptr ? kStepSound : kStepRead;
  // Every frame plays, the last one too: it is taken once the whole chunk
  // area has been read (the frame count alone cannot tell that the last
  // frame is whole).
  if (s->frames_decoded > s->last_frame) return kRplPastLastFrame;
  const bool all_read = s->bytes_to_read == 0 || s->chunks_loaded > h.last_chunk;
  // Taken when a later frame is counted too (5 available, 3 decoded: 4 > 3), when only the last
  // frame remains, or once all is read.
  const bool loaded = s->frames_available - 1 > s->frames_decoded ||
                      (s->frames_available >= s->last_frame && s->frames_decoded < s->last_frame) || all_read;
  if (!loaded) return kRplFrameNotLoaded;
  int64_t frame = FrameOffset(s, codec);
  // A frame that does not lie whole in the ring (a damaged length or
  // catalogue) ends the movie as its last frame would.
  if (frame < 0 || frame + int64_t(kFrameHeaderBytes) > s->ring_end) return kRplPastLastFrame;
  const uint8_t* p = s->ring_base + frame;
  // Only frames with decode bits in their low half-word reach the codec; the others are stepped
  // over.
  if (LoadWord(p) & 0xFFFF & kFrameDecodeBits) {
    const RplError error = RplDecodeFrame(codec, image, surface, mix_picture, b);
    if (error != kRplOk) return error;
  }
  const uint32_t length = LoadWord(p + 4);
  // A length below the frame header would never advance, so the movie ends.
  if (length < kFrameHeaderBytes) return kRplPastLastFrame;
  frame += length;
  s->frames_decoded += 1;
  if (s->frames_decoded == s->step_target) s->running = 0;
  s->frame_in_chunk += 1;
  // The min keeps the catalogue index in range once video_chunk passes last_chunk.
  if (s->frame_in_chunk == h.frames_per_chunk ||
      frame >= s->video_chunk_start + h.catalogue[std::min(s->video_chunk, h.last_chunk)].video_bytes) {
    // After the movie's last frame there is nothing more to point at; a
    // last chunk that ends before its frames are all there is damage.
    if (s->video_chunk >= h.last_chunk) return s->frames_decoded > s->last_frame ? kRplOk : kRplPastLastFrame;
    s->video_chunk += 1;
    // Moves by the file distance between the chunks, as they lie one after another in the ring.
    s->video_chunk_start += int64_t(h.catalogue[s->video_chunk].offset) - h.catalogue[s->video_chunk - 1].offset;
    frame = s->video_chunk_start;
    s->frame_in_chunk = 0;
  }
  // After a wrap the next frame is at the ring base, in the chunk whose virtual start ReadState
  // saved.
  if (frame >= s->video_wrap_limit) {
    frame = 0;
    s->video_chunk_start = s->restart_chunk_start;
    s->video_wrap_limit = s->ring_end;
  }
  if (frame < 0 || frame > s->ring_end) return kRplPastLastFrame;
  codec->context->frame_pointer = s->ring_base + frame;
  return kRplOk;
}

// Does nothing while fill_index is -1; otherwise converts a piece of sound when its chunk is
// loaded, or pads with silence, and hands over a full buffer.
RplError SoundState(MovieStream* s, MovieAudio* audio) {
  const MovieHeader& h = s->header;
  MovieAudioContext& c = *audio->context;
  if (c.fill_index != -1) {
    // The sound chunk must be loaded, or loading must have reached the last chunk.
    if (s->sound_chunk <= h.last_chunk && (s->sound_chunk <= s->chunks_loaded || s->chunks_loaded >= h.last_chunk)) {
      RplConsumeSoundPiece(audio, s, {&s->sound_chunk, &s->sound_left, &s->sound_chunk_start});
      // Sound reaching the wrapped tail restarts at its moved copy.
      if (c.source >= s->sound_wrap_limit) {
        c.source = s->sound_restart;
        s->sound_chunk_start = s->restart_chunk_start;
        s->sound_wrap_limit = s->ring_end;
      }
      if (c.room == 0) HandOverSoundBuffer(audio);
    } else {
      // The sound is not in the ring yet, or is over: silence completes the buffer.
      if (c.room > 0) std::memset(c.destination, c.silence, size_t(c.room));
      HandOverSoundBuffer(audio);
      if (s->sound_chunk > h.last_chunk) {
        // The step machine goes on: the frames and the buffer holding the
        // sound's end still have to play.
        s->step_state = kStepRead;
        return kRplSoundPastEnd;
      }
    }
  }
  s->step_state = kStepRead;
  return kRplOk;
}

}   // namespace

// Runs the step machine until `running` drops, on a reached decode target or a read step with
// decode 0, or returns the video or sound state's error.
RplError RplPlayStep(MovieStream* s, MovieCodec* codec, MovieAudio* audio, void* image, int32_t decode,
                     uint8_t* surface, const uint8_t* mix_picture, int32_t b) {
  // Without a codec no frame can reach the step target: a reading and
  // sound step only.
  if (codec == nullptr) decode = 0;
  s->running = 1;
  // With 3 frames decoded and decode 2, the target is 5.
  s->step_target = s->frames_decoded + decode;
  if (decode == 0) s->step_state = audio != nullptr ? kStepSound : kStepRead;
  while (s->running) {
    // Reads must not pass the oldest byte still wanted: the sound's source while sound lags the
    // video's chunk, otherwise the current frame.
    if (audio != nullptr && s->sound_chunk < s->video_chunk) {
      s->oldest_byte_needed = audio->context->source;
    } else {
      s->oldest_byte_needed = std::max<int64_t>(FrameOffset(s, codec), 0);
    }
    switch (s->step_state) {
      case kStepRead:
        ReadState(s, decode, codec);
        break;
      case kStepVideo: {
        if (codec == nullptr) {
          s->step_state = audio != nullptr ? kStepSound : kStepRead;
          break;
        }
        const RplError error = VideoState(s, codec, audio, image, surface, mix_picture, b);
        if (error != kRplOk) return error;
        break;
      }
      default: {
        if (audio == nullptr) {
          s->step_state = kStepRead;
          break;
        }
        const RplError error = SoundState(s, audio);
        if (error != kRplOk) return error;
        break;
      }
    }
  }
  return kRplOk;
}
