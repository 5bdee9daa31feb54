// A movie's sound: the audio stream that converts the sound parts of the
// chunks, piece by piece out of the ring buffer, into the two sound buffers
// the sound kit plays in turn. The buffers and the kit's sample belong to the
// glue; the player fills whichever buffer the glue asks for.
#pragma once
#include <cstdint>

#include "movie/rpl_error.h"

struct MovieAudio;
using MovieAudioFilled = void (*)(MovieAudio* audio);

struct MovieAudioContext {
  int32_t piece = 0;   // source bytes converted in the next step
  int32_t maximum_piece = 0;
  int32_t raw = 0;           // 1: the sound is copied unchanged
  int32_t unit = 1;          // output bytes per source byte
  int32_t room = 0;          // output bytes still free in the buffer being filled
  int32_t ready_index = 1;   // the buffer completed last
  int32_t buffer_size = 0;
  int32_t channels = 0;
  int32_t fill_index = 0;   // the buffer to fill, -1 when none is asked for
  uint8_t silence = 0;      // the byte of silent output: 0x80 for unsigned 8-bit sound
  // The buffer that holds the end of the movie's sound (-1 until the sound
  // has moved past its last chunk) and the bytes of sound in it: the glue
  // plays that buffer only so far and then lets the voice end.
  int32_t final_index = -1;
  int32_t final_bytes = 0;
  int64_t source = 0;              // next sound byte, as an offset into the ring buffer
  const uint8_t* ring = nullptr;   // the ring buffer the source lies in
  int64_t ring_bytes = 0;
  uint8_t* destination = nullptr;
  uint8_t* buffer[2] = {nullptr, nullptr};
  MovieAudioFilled filled = nullptr;
};

struct FmvAudioExtra;
struct MovieAudio {
  MovieAudioContext* context = nullptr;
  FmvAudioExtra* extra = nullptr;
};

// 4-bit ADPCM decoder state, kept from call to call and movie to movie.
struct AdpcmChannel {
  int32_t predictor = 0;
  int32_t index = 0;
};
extern AdpcmChannel adpcm_stereo[2];
extern AdpcmChannel adpcm_mono;
void MovieAudioToProgramStart();

RplError RplOpenAudio(MovieAudioFilled filled, MovieAudio** audio, int32_t buffer_bytes, int32_t unit, int32_t raw,
                      int32_t piece, int32_t channels);
RplError RplSetAudioBuffer(MovieAudio* audio, int32_t index);
void RplDecodeAudio(MovieAudio* audio);
RplError RplCloseAudio(MovieAudio* audio);
MovieAudio* RplNewAudio();
void RplFreeAudio(MovieAudio* audio);
int32_t RplCopyPcm(uint8_t* destination, const uint8_t* source, int32_t bytes);
void DecodeAdpcmStereo(const uint8_t* source, uint8_t* destination, int32_t bytes);
void DecodeAdpcmMono(const uint8_t* source, uint8_t* destination, int32_t bytes);

// Where the sound of the stream stands: the chunk whose sound is converted,
// the bytes of it still to convert and the chunk's start in the ring buffer.
struct MovieStream;
struct SoundCursor {
  int32_t* chunk;
  int32_t* left;
  int64_t* chunk_start;
};
// Converts one piece and moves on to the next chunk when this one is used up.
void RplConsumeSoundPiece(MovieAudio* audio, MovieStream* stream, SoundCursor cursor);
// Fills buffer 0, then buffer 1, before play; 8.
int32_t RplFillAudioBuffers(MovieAudio* audio, MovieStream* stream, int32_t chunks_loaded, SoundCursor cursor);
