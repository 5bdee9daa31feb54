#include "movie/format124_stream.h"

uint32_t BlockListCount(const BlockList& list) {
  if (list.words.size() < 2 || list.words[0] <= 0 || list.words[1] <= 0) return 0;
  const uint64_t count = uint64_t(uint32_t(list.words[0])) * uint32_t(list.words[1]);
  const uint64_t held = list.words.size() - 2;
  return uint32_t(count < held ? count : held);
}

void BitReaderStart(BitReader* reader, const uint8_t* data, size_t bytes) {
  reader->start = data;
  reader->next = data;
  reader->end = data + bytes;
  reader->cache = 0;
  reader->cache_bits = 0;
  reader->overrun = false;
}

uint64_t BitReaderPosition(const BitReader& reader) {
  return uint64_t(reader.next - reader.start) * 8 - reader.cache_bits;
}

bool CodebookDepthsFit(const CodebookSet& set, uint32_t block_count) {
  // Depths come from updates that were checked, or from the codec's start
  // (all 0); a caller's set that says more than its codebooks hold is refused.
  for (int i = 0; i < 3; ++i) {
    if (set.depth[i] > 31 || set.codebook[i] == nullptr) return false;
  }
  if ((uint64_t(1) << set.depth[0]) > set.capacity[0]) return false;
  if ((uint64_t(1) << set.depth[2]) > set.capacity[2]) return false;
  // Codebook 1: the last block's group must end inside the codebook.
  const uint64_t groups = block_count == 0 ? 1 : block_count;
  return (groups << set.depth[1]) <= set.capacity[1];
}

void BlockLoopStart(BlockLoopState* state, const uint8_t* data, size_t bytes) {
  BitReaderStart(&state->reader, data, bytes);
  state->choice = 0;
  state->block_index = 0;
  state->advance_base = 0;
}
