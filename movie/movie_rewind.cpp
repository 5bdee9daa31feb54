#include "movie/movie_stream.h"

RplError RplRewind(MovieStream* s, MovieCodec* codec, MovieAudio* audio) {
  if (s == nullptr) return kRplOk;
  s->frame_in_chunk = 0;
  s->frames_available = 0;
  s->frames_decoded = 0;
  s->chunks_loaded = 0;
  s->sound_chunk = 0;
  s->video_chunk = 0;
  s->sound_left = 0;
  s->step_state = kStepVideo;
  // The ring is read again from the movie's first chunk. Without that the
  // ring would hold whatever part of the movie came last, counted as its
  // start, and a request left pending with no read under way would never
  // complete: the stream could not play again.
  if (s->request != nullptr) s->request->status = kRequestIdle;
  if (audio != nullptr) {
    MovieAudioContext& c = *audio->context;
    c.piece = c.maximum_piece;
    c.room = c.buffer_size;
    c.fill_index = 0;
    c.ready_index = 1;
  }
  return RplPreload(s, codec, audio);
}
