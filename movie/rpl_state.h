// The movie player's one state block: the display word, the counters that
// number codecs and streams, the list of read requests and the display part.
#pragma once
#include <cstdint>

constexpr int32_t kRplDisplayWordClosed = 1;
constexpr int32_t kRplDisplayWordOpen = 272;
constexpr int32_t kRplNoCachedValue = 10000;   // no real bank or display start is this

struct ReadRequest {
  int32_t stream_id = 0;
  ReadRequest* next = nullptr;
  uint8_t status = 0;   // 0 idle, 2 pending, 1 complete
};
constexpr uint8_t kRequestIdle = 0, kRequestComplete = 1, kRequestPending = 2;

struct RplState {
  int32_t display_word = kRplDisplayWordClosed;
  int32_t codec_counter = 0;
  ReadRequest* requests = nullptr;
  int32_t stream_counter = 0;
  // Display part.
  int32_t mode_set = 0;
  int32_t saved_mode = -1;
  int32_t cached_start = kRplNoCachedValue;
  int32_t cached_bank = kRplNoCachedValue;
};

extern RplState rpl_state;
// Program-start values (the request list is dropped, not walked: streams own
// their requests and free them when they close).
void RplStateToProgramStart();
