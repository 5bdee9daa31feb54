#include "movie/format124/format124_stream.h"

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

void BitReaderSeek(BitReader* reader, uint64_t position) {
  const uint64_t bytes = uint64_t(reader->end - reader->start);
  if (position > bytes * 8) position = bytes * 8;
  reader->next = reader->start + (position >> 3);
  reader->cache = 0;
  reader->cache_bits = 0;
  const uint32_t within = uint32_t(position & 7);
  if (within != 0) {
    // The byte holding the position is in the data: the refill takes it.
    BitReaderRefill(reader);
    reader->cache >>= within;
    reader->cache_bits -= within;
  }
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

void PrepareReferenceSteps(FrameContext* frame) {
  frame->longest_step = 0;
  for (uint32_t before = 0; before < 3; ++before) {
    for (uint32_t bits = 0; bits < 4; ++bits) {
      ReferenceStep& step = frame->steps[before * 4 + bits];
      step.choice = kChoiceAfter[before][bits];
      step.next_row = uint8_t(step.choice * 4);
      step.index_shift = uint8_t(1 + (bits & 1));
      const uint32_t depth = frame->depth[kCodebookOfChoice[step.choice]];
      step.length = uint8_t(step.index_shift + depth);
      step.index_mask = uint32_t((uint64_t(1) << depth) - 1);
      if (step.length > frame->longest_step) frame->longest_step = step.length;
    }
  }
}

void BlockLoopStart(BlockLoopState* state, const uint8_t* data, size_t bytes) {
  BitReaderStart(&state->reader, data, bytes);
  state->choice = 0;
  state->block_index = 0;
  state->advance_base = 0;
}
