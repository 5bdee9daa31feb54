// Helpers shared by the tests of the two direct decoders (double size and
// normal size): decoding from an exact copy of a frame, comparing screens,
// and a card with the movie's VESA modes and a chosen bank window.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "movie/format124/format124_stream.h"
#include "platform/machine/video.h"
#include "tests/support/movie_writer.h"

using DirectDecode = void (*)(const uint8_t*, size_t, uint8_t*, CodebookSet*, const BlockList*);

// Decodes one frame (FrameHeader + stream) from an exact heap copy, so any
// read past the frame's bytes shows under the address sanitizer.
inline void DecodeFromExactCopy(DirectDecode decode, const std::vector<uint8_t>& frame, uint8_t* surface,
                                MovieCodebooks* books, const BlockList& list, size_t keep_bytes = SIZE_MAX) {
  const size_t size = keep_bytes < frame.size() ? keep_bytes : frame.size();
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
  std::copy(frame.begin(), frame.begin() + long(size), copy.get());
  decode(copy.get() + 8, size - 8, surface, &books->set, &list);
}

// Index of the first byte where two screens differ, or -1.
inline long FirstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return long(i);
  }
  return -1;
}

struct CardWindow {
  bool rgb565;
  uint16_t granularity_kb;
  bool window_b;
};

// A card with the movie's two VESA modes and the given window, in the mode
// of the layout, and the decoder instance put on that window through its
// window set-up (the display reports window A with a non-zero flag).
inline void SetUpCard(const CardWindow& w, void (*set_bank_window)(int32_t, uint32_t)) {
  VideoToProgramStart();
  VideoCardConfig config;
  config.modes = {VesaStandardMode(0x110, w.granularity_kb, w.window_b),
                  VesaStandardMode(0x111, w.granularity_kb, w.window_b)};
  VideoConfigure(config);
  VesaSetMode(w.rgb565 ? 0x111 : 0x110);
  set_bank_window(w.window_b ? 0 : 1, uint32_t(w.granularity_kb) * 1024);
  VesaClearBankMoves();
}

// The window moves so far, as (window, position) pairs.
inline std::vector<std::pair<int, int>> CardMoves() {
  std::vector<std::pair<int, int>> out;
  for (const VesaBankMove& m : VesaBankMoves()) out.push_back({m.window, m.position});
  return out;
}

// The moves that visit the given 64 KB banks in turn.
inline std::vector<std::pair<int, int>> BankSequence(const CardWindow& w, std::vector<int> banks) {
  std::vector<std::pair<int, int>> out;
  for (int b : banks) out.push_back({w.window_b ? 1 : 0, b * (64 / w.granularity_kb)});
  return out;
}
