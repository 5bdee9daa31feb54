/*
 * Reads and clears the request history, a ring of kSoundRequestHistory slots filled by a running
 * count.
 */
#include "tests/support/sound_requests.h"

std::vector<SoundRequest> SoundRequests(SoundRequestKind kind) {
  std::vector<SoundRequest> out;
  // Past the ring size only the newest kSoundRequestHistory requests survive, so reading starts
  // there.
  const int32_t first = sound_request_count > kSoundRequestHistory ? sound_request_count - kSoundRequestHistory : 0;
  for (int32_t i = first; i < sound_request_count; ++i) {
    const SoundRequest& r = sound_requests[i % kSoundRequestHistory];
    if (r.kind == kind) out.push_back(r);
  }
  return out;
}

void ClearSoundRequests() {
  for (SoundRequest& r : sound_requests) r = SoundRequest{};
  sound_request_count = 0;
}
