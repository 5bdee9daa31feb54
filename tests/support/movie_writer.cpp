/*
 * MovieBitWriter packs values least significant bit first. Format124FrameWriter writes every
 * stream field through it, keeping the codebook depths and the previous reference choice, which
 * set reference widths and choice bits. Fields must be written in stream order before Finish adds
 * the frame header. MovieCodebooks gives decoder tests three codebooks and a CodebookSet pointing
 * at them.
 */
#include "tests/support/movie_writer.h"

#include <stdexcept>

void MovieBitWriter::Put(uint32_t value, uint32_t bits) {
  for (uint32_t i = 0; i < bits; ++i) {
    // A fresh zero byte is started at each byte boundary. Put(5, 3) followed by Put(1, 2) gives
    // the byte 0x0D.
    if (bits_ % 8 == 0) bytes_.push_back(0);
    if ((value >> i) & 1) bytes_.back() = uint8_t(bytes_.back() | (1u << (bits_ % 8)));
    ++bits_;
  }
}

std::vector<uint8_t> MovieBitWriter::Bytes() const {
  std::vector<uint8_t> out = bytes_;
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

std::array<uint16_t, 4> ExpandMovieEntry(const MovieEntry& e, PatternRule rule) {
  std::array<uint16_t, 4> px{};
  for (int i = 0; i < 4; ++i) px[i] = (e.pattern >> i) & 1 ? e.colour2 : e.colour1;
  // The double-size rule overrides the bit rule for patterns 0 and 15 only.
  if (rule == PatternRule::kDoubleSize && e.pattern == 0) px.fill(e.colour2);
  if (rule == PatternRule::kDoubleSize && e.pattern == 15) px.fill(e.colour1);
  return px;
}

Format124FrameWriter::Format124FrameWriter(uint32_t flags, std::array<uint8_t, 3> depths)
    : flags_(flags), depths_(depths) {}

void Format124FrameWriter::Entry(const MovieEntry& e) {
  bits_.Put(e.pattern, 4);
  bits_.Put(e.colour1, 15);
  bits_.Put(e.colour2, 15);
}

void Format124FrameWriter::UpdateCodebook0(uint8_t depth, const std::vector<MovieEntry>& entries) {
  bits_.Put(depth, 4);
  for (const MovieEntry& e : entries) Entry(e);
  // Later references into codebook 0 are written with this depth.
  depths_[0] = depth;
}

void Format124FrameWriter::UpdateCodebook1(uint8_t depth, const std::vector<MovieEntry>& entries) {
  bits_.Put(depth, 4);
  for (const MovieEntry& e : entries) Entry(e);
  depths_[1] = depth;
}

void Format124FrameWriter::UpdateCodebook2(const std::vector<MovieEntry>& entries) {
  UpdateCodebook2Count(uint32_t(entries.size()), entries);
}

void Format124FrameWriter::UpdateCodebook2Count(uint32_t n, const std::vector<MovieEntry>& entries) {
  bits_.Put(n, 20);
  for (const MovieEntry& e : entries) Entry(e);
  // A count of 0 keeps the earlier depth.
  if (n > 0) depths_[2] = Codebook2Depth(n);
}

void Format124FrameWriter::Advance(uint32_t skip) {
  // The shortest code is chosen. 0 takes one bit, 1-7 take four, 8-134 escape with 7 plus 7 bits,
  // and up to 4230 escape with 127 plus 12 bits. For example, 200 is written as 1, 7, 127, 65.
  if (skip == 0) {
    bits_.Put(0, 1);
  } else if (skip <= 7) {
    bits_.Put(1, 1);
    bits_.Put(skip - 1, 3);
  } else if (skip <= 134) {
    bits_.Put(1, 1);
    bits_.Put(7, 3);
    bits_.Put(skip - 8, 7);
  } else if (skip <= 4230) {
    bits_.Put(1, 1);
    bits_.Put(7, 3);
    bits_.Put(127, 7);
    bits_.Put(skip - 135, 12);
  } else {
    throw std::invalid_argument("advance beyond 4230");
  }
}

void Format124FrameWriter::Reference(const MovieRef& ref) {
  if (ref.choice == choice_) {
    bits_.Put(0, 1);
  } else {
    // (previous + 1 + c) mod 3 = wanted
    const uint32_t c = (uint32_t(ref.choice) + 3 - choice_ - 1) % 3;
    bits_.Put(1, 1);
    bits_.Put(c, 1);
    choice_ = ref.choice;
  }
  // Choice 0 is codebook 1 and choice 1 is codebook 0, so the depth indices cross over.
  const uint8_t depth = ref.choice == 0 ? depths_[1] : ref.choice == 1 ? depths_[0] : depths_[2];
  bits_.Put(ref.index, depth);
}

void Format124FrameWriter::Stage1None() { bits_.Put(1, 1); }

void Format124FrameWriter::Stage1(const std::vector<std::pair<MovieRef, uint16_t>>& pairs) {
  bits_.Put(0, 1);
  for (size_t i = 0; i < pairs.size(); ++i) {
    Reference(pairs[i].first);
    bits_.Put(pairs[i].second, 16);
    // A 1 bit after a pair marks it as the last pair.
    bits_.Put(i + 1 == pairs.size() ? 1 : 0, 1);
  }
}

void Format124FrameWriter::Stage2Mask(uint8_t q, uint16_t mask, const std::vector<MovieRef>& refs) {
  bits_.Put(0, 1);
  bits_.Put(q, 4);
  for (uint32_t quarter = 0; quarter < 4; ++quarter) {
    // Nibbles are written only for quarters whose q bit is clear.
    if (((q >> quarter) & 1) == 0) bits_.Put((mask >> (4 * quarter)) & 0xF, 4);
  }
  for (const MovieRef& r : refs) Reference(r);
}

void Format124FrameWriter::Stage2Positioned(const std::vector<std::pair<MovieRef, uint8_t>>& refs) {
  bits_.Put(1, 1);
  for (const auto& [ref, k] : refs) {
    // Each item is preceded by a 0 bit, and a final 1 bit ends the list.
    bits_.Put(0, 1);
    Reference(ref);
    bits_.Put(k, 4);
  }
  bits_.Put(1, 1);
}

void Format124FrameWriter::Stage2None() { bits_.Put(1, 1); }

std::vector<uint8_t> Format124FrameWriter::Finish() const { return MovieFrameBytes(flags_, bits_.Bytes()); }

std::vector<uint8_t> MovieFrameBytes(uint32_t flags, const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> out;
  // The length includes the 8 header bytes. Both words are little-endian.
  const uint32_t length = uint32_t(8 + stream.size());
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(flags >> (8 * i)));
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(length >> (8 * i)));
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

MovieCodebooks::MovieCodebooks(uint32_t scale) {
  for (int i = 0; i < 3; ++i) {
    // set points into each vector's storage. Resizing books afterwards would leave those pointers
    // stale.
    books[i].assign(size_t(kCodebookCapacity[i]) * scale, kCodebookStartEntry);
    set.codebook[i] = books[i].data();
    set.capacity[i] = uint32_t(books[i].size());
  }
}
