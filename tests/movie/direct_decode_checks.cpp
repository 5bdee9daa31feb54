/*
 * Defines the two decoder kits and the checks that the double-size and normal-size decoder tests
 * share. Each kit pairs the 555 and 565 entry points with their output state, bank-window set-up,
 * encoder pattern rule and expected-screen builder, indexed by the rgb565 flag. Every check
 * encodes pictures with the kit's rule, decodes them from exact heap copies, and compares the
 * screen with what the kit's expected function builds.
 */
#include "tests/movie/direct_decode_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "movie-decoders/decode_normal.h"
#include "movie/decode_double.h"
#include "tests/support/movie_normal_screen.h"

// The last field is the byte length of one drawn cell row: 8 for this kit and 4 for the normal
// kit. The cut-short check compares screens in rows of that length.
const DirectDecoderKit kDoubleKit = {{DecodeFrameDouble, DecodeFrameDouble565},
                                     {&double_output_555, &double_output_565},
                                     {SetBankWindowDouble, SetBankWindowDouble565},
                                     PatternRule::kDoubleSize,
                                     ExpectedDoubleScreen,
                                     8};
const DirectDecoderKit kNormalKit = {{DecodeFrameNormal, DecodeFrameNormal565},
                                     {&normal_output_555, &normal_output_565},
                                     {SetBankWindowNormal, SetBankWindowNormal565},
                                     PatternRule::kPlain,
                                     ExpectedNormalScreen,
                                     4};

void ExpectRoundTrip(const DirectDecoderKit& kit, bool rgb565, int32_t w, int32_t h, const BlockList& list,
                     MovieEncoderOptions options, std::vector<uint8_t>* screen) {
  MovieCodebooks books;
  options.rule = kit.rule;
  // With skip_unchanged, later frames check that unchanged blocks keep what the previous frame
  // drew, because expected carries over from frame to frame.
  options.skip_unchanged = true;
  MovieEncoder encoder(w, h, options);
  MoviePicture picture = MakeTwoColourPicture(w, h, 11);
  std::vector<uint8_t> expected = *screen;
  // The movie's block count. For example, 320 x 240 gives 40 x 30 = 1200, and the changed-block
  // indices stay below it.
  const uint32_t blocks = uint32_t(w / 8 * (h / 8));
  for (int frame = 0; frame < 3; ++frame) {
    // Three blocks change per frame. In a 1200-block movie, frame 1 changes 7, 600 and 1199, and
    // frame 2 changes 14, 600 and 1199 with a different last argument.
    if (frame > 0) picture = ChangeBlocks(picture, {uint32_t(frame * 7) % blocks, blocks / 2, blocks - 1}, 99u + frame);
    DecodeFromExactCopy(kit.decode[rgb565], encoder.EncodeFrame(picture), screen->data(), &books, list);
    EXPECT_EQ(kit.state[rgb565]->last_frame_end, DirectFrameEnd::kFinished);
    // Built on the previous expected screen rather than a fresh one, so blocks the decoder must
    // leave alone are still compared.
    expected = kit.expected(picture, list, rgb565, expected);
    ASSERT_EQ(FirstDifference(screen->data(), expected.data(), kScreenBytes), -1) << "frame " << frame;
  }
}

void ExpectCutShortKeepsWhatWasDrawn(const DirectDecoderKit& kit, const BlockList& list) {
  constexpr uint8_t kUntouched = 0xA5;
  // Every sub-block reference draws its final cell, so after a cut every cell
  // row holds either what was there or what the picture says.
  const MoviePicture picture = MakeTwoColourPicture(64, 64, 21);
  MovieEncoderOptions options;
  options.rule = kit.rule;
  options.coding = BlockCoding::kEveryCell;
  options.books = CodebookUse::kCodebook2Only;
  MovieEncoder encoder(64, 64, options);
  const std::vector<uint8_t> frame = encoder.EncodeFrame(picture);
  const std::vector<uint8_t> before(kScreenBytes, kUntouched);
  // Built once from the untouched screen, since every cut starts from that same screen.
  const std::vector<uint8_t> expected = kit.expected(picture, list, false, before);
  std::vector<uint8_t> screen(kScreenBytes);
  const size_t row = kit.cell_row_bytes;
  size_t previously_drawn = 0;
  // Cuts start at 8 bytes, the header alone and so an empty stream, and step by 37 to land at many
  // bit phases. The whole frame is never given, so every decode must stop.
  for (size_t keep = 8; keep < frame.size(); keep += 37) {
    std::fill(screen.begin(), screen.end(), kUntouched);
    MovieCodebooks books;
    DecodeFromExactCopy(kit.decode[0], frame, screen.data(), &books, list, keep);
    EXPECT_EQ(kit.state[0]->last_frame_end, DirectFrameEnd::kStopped) << keep;
    size_t drawn = 0;
    for (size_t at = 0; at < kScreenBytes; at += row) {
      // Each row must match either the screen as it was before or the picture, never a mix of the
      // two.
      const bool as_before = std::equal(&screen[at], &screen[at] + row, &before[at]);
      const bool as_picture = std::equal(&screen[at], &screen[at] + row, &expected[at]);
      ASSERT_TRUE(as_before || as_picture) << "cut " << keep << " at " << at;
      // Counts rows the decode changed, to check that drawing only grows as the stream gets
      // longer.
      drawn += !as_before;
    }
    EXPECT_GE(drawn, previously_drawn);   // a longer stream draws at least as much
    previously_drawn = drawn;
  }
  // At least one cut drew something, so the checks above ran against drawn rows.
  EXPECT_GT(previously_drawn, 0u);
}

void ExpectWindowMatchesLinear(const DirectDecoderKit& kit, const CardWindow& window, int32_t w, int32_t h,
                               const BlockList& list) {
  const bool rgb565 = window.rgb565;
  DirectOutputState* state = kit.state[rgb565];
  *state = DirectOutputState{};
  SetUpCard(window, kit.set_bank_window[rgb565]);
  MovieEncoderOptions options;
  options.rule = kit.rule;
  options.skip_unchanged = true;
  MovieEncoder encoder(w, h, options);
  std::vector<std::vector<uint8_t>> frames;
  MoviePicture picture = MakeTwoColourPicture(w, h, 17);
  const uint32_t blocks = uint32_t(w / 8 * (h / 8));
  for (int f = 0; f < 3; ++f) {
    if (f > 0) picture = ChangeBlocks(picture, {blocks / 3, blocks / 2 + uint32_t(f), blocks - 2}, 40u + f);
    frames.push_back(encoder.EncodeFrame(picture));
  }
  MovieCodebooks banked_books, linear_books;
  std::vector<uint8_t> linear(kScreenBytes, 0);
  for (const std::vector<uint8_t>& frame : frames) {
    // Each frame is decoded twice: through the window with a null surface, then onto the linear
    // buffer. Each run has its own codebooks, so neither sees the other's updates.
    state->linear_screen = false;
    DecodeFromExactCopy(kit.decode[rgb565], frame, nullptr, &banked_books, list);
    state->linear_screen = true;
    DecodeFromExactCopy(kit.decode[rgb565], frame, linear.data(), &linear_books, list);
    // Compared after every frame, so a difference is caught at the frame that made it.
    ASSERT_EQ(FirstDifference(VideoMemory(), linear.data(), kScreenBytes), -1);
  }
  const std::vector<uint8_t> expected = kit.expected(picture, list, rgb565, std::vector<uint8_t>(kScreenBytes, 0));
  EXPECT_EQ(FirstDifference(linear.data(), expected.data(), kScreenBytes), -1);
  // The bank past the screen must stay zero, showing the window wrote nothing beyond kScreenBytes.
  for (size_t at = kScreenBytes; at < kScreenBytes + kBankBytes; ++at) ASSERT_EQ(VideoMemory()[at], 0);
}
