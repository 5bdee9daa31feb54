/*
 * Converts a movie's sound out of the ring buffer into the two playback buffers. RplOpenAudio
 * builds the stream and its context. RplFillAudioBuffers fills buffer 0 and then buffer 1 through
 * RplConsumeSoundPiece, which converts at most one piece per call and moves the shared SoundCursor
 * to the next chunk's catalogue entry once a chunk is used up. RplDecodeAudio either copies raw
 * sound or decodes 4-bit ADPCM, whose channel state persists until MovieAudioToProgramStart resets
 * it.
 */
#include "movie/movie_audio.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "movie/movie_stream.h"

// Left and right state: the stereo decoder feeds high nibbles to [0] and low nibbles to [1].
AdpcmChannel adpcm_stereo[2];
AdpcmChannel adpcm_mono;

void MovieAudioToProgramStart() {
  adpcm_stereo[0] = adpcm_stereo[1] = AdpcmChannel{};
  adpcm_mono = AdpcmChannel{};
}

namespace {

constexpr int16_t kAdpcmSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// The sign bit (8) does not matter here, so codes 0-3 and 8-11 step down by one and the rest climb
// by 2, 4, 6 or 8.
constexpr int8_t kAdpcmIndexMoves[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// One 4-bit code: the step before the index moves, no step/8 term.
int16_t AdpcmSample(AdpcmChannel* ch, uint32_t code) {
  const int32_t step = kAdpcmSteps[ch->index];
  ch->index = std::clamp(ch->index + kAdpcmIndexMoves[code & 0xF], 0, 88);
  // The magnitude bits weight the step by 4, 2 and 1, then divide by 4. At index 0 (step 7), code
  // 5 gives (28 + 7) >> 2 = 8, so the predictor rises by 8 and the index moves to 4; code 13
  // lowers it by 8 instead.
  const int32_t diff = ((code & 4 ? 4 * step : 0) + (code & 2 ? 2 * step : 0) + (code & 1 ? step : 0)) >> 2;
  ch->predictor = std::clamp(code & 8 ? ch->predictor - diff : ch->predictor + diff, -32768, 32767);
  return int16_t(ch->predictor);
}

void PutSample(uint8_t* p, int16_t v) {
  p[0] = uint8_t(uint16_t(v));
  p[1] = uint8_t(uint16_t(v) >> 8);
}

}   // namespace

MovieAudio* RplNewAudio() {
  auto* audio = new (std::nothrow) MovieAudio;
  if (audio == nullptr) return nullptr;
  audio->context = new (std::nothrow) MovieAudioContext;
  if (audio->context == nullptr) {
    delete audio;
    return nullptr;
  }
  return audio;
}

void RplFreeAudio(MovieAudio* audio) {
  if (audio == nullptr) return;
  delete audio->context;
  delete audio;
}

RplError RplOpenAudio(MovieAudioFilled filled, MovieAudio** audio, int32_t buffer_bytes, int32_t unit, int32_t raw,
                      int32_t piece, int32_t channels) {
  *audio = RplNewAudio();
  if (*audio == nullptr) return kRplNoAudioMemory;
  MovieAudioContext& c = *(*audio)->context;
  c.piece = c.maximum_piece = piece;
  c.buffer_size = c.room = buffer_bytes;
  // Raw sound is copied byte for byte, so one source byte makes one output byte whatever unit was
  // passed.
  c.unit = raw ? 1 : unit;
  c.raw = raw;
  c.channels = channels;
  c.fill_index = 0;
  c.ready_index = 1;
  c.filled = filled;
  // The callback is checked after allocation, so a missing one frees the new stream and leaves
  // *audio null.
  if (filled == nullptr) {
    RplFreeAudio(*audio);
    *audio = nullptr;
    return kRplNoFilledCallback;
  }
  return kRplOk;
}

RplError RplSetAudioBuffer(MovieAudio* audio, int32_t index) {
  if (audio == nullptr) return kRplNullAudio;
  audio->context->fill_index = index;
  return kRplOk;
}

RplError RplCloseAudio(MovieAudio* audio) {
  if (audio == nullptr) return kRplNullAudio;
  RplFreeAudio(audio);
  return kRplOk;
}

int32_t RplCopyPcm(uint8_t* destination, const uint8_t* source, int32_t bytes) {
  if (bytes > 0) std::memcpy(destination, source, size_t(bytes));
  return bytes;
}

// Each source byte yields two 16-bit samples, 4 output bytes in all.
void DecodeAdpcmStereo(const uint8_t* source, uint8_t* destination, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i) {
    PutSample(destination + 4 * i, AdpcmSample(&adpcm_stereo[0], source[i] >> 4));
    PutSample(destination + 4 * i + 2, AdpcmSample(&adpcm_stereo[1], source[i] & 0xF));
  }
}

// Both nibbles go through the one mono channel, high nibble first, so a source byte also becomes 4
// output bytes.
void DecodeAdpcmMono(const uint8_t* source, uint8_t* destination, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i) {
    PutSample(destination + 4 * i, AdpcmSample(&adpcm_mono, source[i] >> 4));
    PutSample(destination + 4 * i + 2, AdpcmSample(&adpcm_mono, source[i] & 0xF));
  }
}

void RplDecodeAudio(MovieAudio* audio) {
  MovieAudioContext& c = *audio->context;
  if (c.piece <= 0 || c.destination == nullptr) return;
  // The source comes from the file's catalogue: only the part that lies in
  // the ring buffer is converted, the rest of the piece is silence.
  const int64_t start = std::clamp<int64_t>(c.source, 0, c.ring_bytes);
  const int64_t end = std::clamp<int64_t>(c.source + c.piece, 0, c.ring_bytes);
  // Sound is converted only when the source offset lies inside the ring without clamping. With
  // ring_bytes 1000, source 900 and piece 200, inside is 100, and output bytes 100*unit up to
  // 200*unit become silence; a negative source gives inside 0.
  const int32_t inside = c.ring != nullptr && start == c.source ? int32_t(end - start) : 0;
  const uint8_t* from = c.ring + start;
  if (c.raw) {
    RplCopyPcm(c.destination, from, inside);
  } else if (c.channels < 2) {
    DecodeAdpcmMono(from, c.destination, inside);
  } else {
    DecodeAdpcmStereo(from, c.destination, inside);
  }
  const int32_t silence_from = inside * c.unit;
  const int32_t silence_to = c.piece * c.unit;
  if (silence_to > silence_from) {
    std::memset(c.destination + silence_from, c.silence, size_t(silence_to - silence_from));
  }
}

void RplConsumeSoundPiece(MovieAudio* audio, MovieStream* stream, SoundCursor cursor) {
  MovieAudioContext& c = *audio->context;
  const MovieHeader& h = stream->header;
  int32_t& s = *cursor.left;
  // While the chunk holds more than a piece, one full piece is converted and the piece then
  // shrinks to what the room still fits. With unit 4, room 4096, piece 512 and 1300 bytes left,
  // two calls fill the buffer and leave 276 bytes for the next buffer.
  if (s > c.piece) {
    RplDecodeAudio(audio);
    c.destination += int64_t(c.piece) * c.unit;
    c.source += c.piece;
    c.room -= c.piece * c.unit;
    s -= c.piece;
    c.piece = std::min(c.piece, c.room / c.unit);
    if (c.piece <= 0 && c.room > 0) {
      // A room smaller than one unit cannot take a whole source byte: the
      // tail is silence so the buffer still completes.
      std::memset(c.destination, c.silence, size_t(c.room));
      c.destination += c.room;
      c.room = 0;
    }
    return;
  }
  c.piece = s;
  if (s > 0) {
    RplDecodeAudio(audio);
    c.room -= s * c.unit;
    c.destination += int64_t(s) * c.unit;
  }
  // The chunk's remainder is done, so the cursor steps to the next catalogue entry. The chunk
  // start moves by the difference of the two offsets, and the sound is taken to begin after that
  // chunk's video bytes.
  const int32_t previous = *cursor.chunk;
  *cursor.chunk += 1;
  c.piece = std::min(c.maximum_piece, c.room / c.unit);
  if (*cursor.chunk <= h.last_chunk) {
    const ChunkEntry& next = h.catalogue[*cursor.chunk];
    *cursor.chunk_start += int64_t(next.offset) - h.catalogue[previous].offset;
    s = next.sound_bytes;
    c.source = *cursor.chunk_start + next.video_bytes;
  } else {
    s = 0;
    // The sound is over and this buffer holds its end: it is complete as it
    // stands (handed over now, not when the next request finds nothing
    // left), its rest silent.
    c.final_index = c.fill_index;
    c.final_bytes = c.buffer_size - c.room;
    if (c.room > 0 && c.destination != nullptr) std::memset(c.destination, c.silence, size_t(c.room));
    if (c.destination != nullptr) c.destination += c.room;
    c.room = 0;
  }
}

int32_t RplFillAudioBuffers(MovieAudio* audio, MovieStream* stream, int32_t chunks_loaded, SoundCursor cursor) {
  MovieAudioContext& c = *audio->context;
  for (int32_t i = 0; i < 2; ++i) {
    c.fill_index = i;
    c.destination = c.buffer[i];
    c.room = c.buffer_size;
    c.piece = c.maximum_piece;
    // Stops when the loaded chunks run out, the buffer is full or the source reaches the stream's
    // ring end; a partly filled buffer is left as it stands.
    while (*cursor.chunk < chunks_loaded && c.room > 0 && c.source < stream->ring_end) {
      RplConsumeSoundPiece(audio, stream, cursor);
    }
  }
  // The context is left pointing at an empty buffer 0 with a full piece, and 8 is returned
  // whatever was filled.
  c.destination = c.buffer[0];
  c.room = c.buffer_size;
  c.piece = c.maximum_piece;
  return 8;
}
