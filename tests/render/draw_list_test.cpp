// The draw list: entering, the depth sort with its tie rule, dispatch, and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "render/draw_list.h"
#include "render/geometry/view_window.h"
#include "tests/support/render_fixture.h"

namespace {

// Each test gets a reset renderer that draws into a 320 by 200 test screen. The screen member is
// built before SetUp hands it to UseScreen.
class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRendererForTest();
    UseScreen(screen);
  }
  // Enters n one-word records whose word is their index, with the given keys.
  void EnterKeys(const std::vector<int32_t>& keys) {
    // Each record's only word holds its entry index, so after a sort Order() can read back which
    // entry ended up in each slot. The keys reach CommitPrimitive unchanged.
    for (size_t i = 0; i < keys.size(); ++i) {
      int16_t* rec = ReservePrimitive(1);
      ASSERT_NE(rec, nullptr);
      rec[0] = int16_t(i);
      CommitPrimitive(rec, 1, keys[i]);
    }
  }
  // Reads the first word of every record in list order, which for records made by EnterKeys is the
  // index they were entered at.
  std::vector<int> Order() const {
    std::vector<int> order;
    for (int32_t i = 0; i < draw_list_count; ++i) order.push_back(draw_list[i].record[0]);
    return order;
  }
  TestScreen screen{320, 200};
};

// The expected orders follow from adding each entry's index to its key and ordering the sums from
// largest to smallest. For example, {3, 1, 4, 1, 5} gives sums 3, 2, 6, 4, 9, so the entries come
// out 4, 2, 3, 0, 1. Equal keys become 5, 6, 7, so the later entry comes first.
TEST_F(DrawListTest, SortOrdersFarToNearAsTheListSortDoes) {
  struct Case {
    std::vector<int32_t> keys;
    std::vector<int> order;
  };
  // For {INT32_MAX, INT32_MAX, 0} the sums are INT32_MAX, then INT32_MAX + 1 wrapped to INT32_MIN,
  // then 2. That orders the entries 0, 2, 1.
  const std::vector<Case> cases = {
      {{}, {}},
      {{42}, {0}},
      {{10, 20, 30}, {2, 1, 0}},
      {{30, 20, 10}, {0, 1, 2}},
      {{5, 5, 5}, {2, 1, 0}},   // equal keys: the later entry first
      {{3, 1, 4, 1, 5}, {4, 2, 3, 0, 1}},
      // Keys that become equal once each gets its index added (7, 7, 7, 7):
      // the quicksort's own order of equals.
      {{7, 6, 5, 4}, {2, 3, 0, 1}},
      {{10, 9}, {1, 0}},
      {{-100, -300, -200, 0, 163840}, {4, 3, 0, 2, 1}},
      {{INT32_MAX, INT32_MAX, 0}, {0, 2, 1}},   // the added index wraps, without overflow
  };
  for (const Case& c : cases) {
    // Each case needs its own reset, since the fixture clears the list only once per test.
    ResetDrawList();
    EnterKeys(c.keys);
    SortDrawList();
    EXPECT_EQ(Order(), c.order) << ::testing::PrintToString(c.keys);
  }
}

TEST_F(DrawListTest, SortOfALargeListIsDescendingAndKeepsEveryEntry) {
  std::vector<int32_t> keys;
  uint32_t seed = 12345;
  for (int i = 0; i < kDrawListSize; ++i) {
    // A linear congruential step from a fixed seed gives the same keys on every run. Reducing them
    // mod 5000 over a full list forces many repeats.
    seed = seed * 1103515245u + 12345u;
    keys.push_back(int32_t((seed >> 8) % 5000));   // many repeats
  }
  EnterKeys(keys);
  SortDrawList();
  std::vector<int> order = Order();
  // Stored keys must never rise along the list. Sorting the read-back indices and comparing them
  // with 0 to n - 1 then proves each entry is present exactly once.
  for (int32_t i = 1; i < draw_list_count; ++i) ASSERT_GE(draw_list[i - 1].key, draw_list[i].key) << i;
  std::sort(order.begin(), order.end());
  for (int i = 0; i < kDrawListSize; ++i) ASSERT_EQ(order[size_t(i)], i);
}

// The list sort's order, written plainly: each key plus its index, then
// the quicksort with the middle entry's key as the pivot.
std::vector<int> ReferenceOrder(const std::vector<int32_t>& keys) {
  // Each pair holds an entry's key-plus-index sum and its original index, so the final order can
  // be read from the second members.
  std::vector<std::pair<int32_t, int>> e;
  // The sum is formed in uint32_t so that it wraps the same way as the list sort instead of
  // overflowing a signed int.
  for (size_t i = 0; i < keys.size(); ++i) e.emplace_back(int32_t(uint32_t(keys[i]) + uint32_t(i)), int(i));
  const auto sort = [&](auto& self, int32_t first, int32_t last) -> void {
    // The pivot is the middle entry's sum, taken before this pass swaps anything.
    const int32_t pivot = e[size_t(first + last) / 2].first;
    int32_t i = first, j = last;
    do {
      while (e[size_t(i)].first > pivot && i < last) ++i;
      while (e[size_t(j)].first < pivot && j > first) --j;
      // Entries above the pivot collect on the left and entries below it on the right, which gives
      // a descending order. The i < last and j > first tests keep both scans inside the range.
      if (i <= j) std::swap(e[size_t(i++)], e[size_t(j--)]);
    } while (i <= j);
    if (j > first) self(self, first, j);
    if (i < last) self(self, i, last);
  };
  // Empty and one-entry lists are already in order, and for an empty one last would be -1. With
  // the four equal sums of {7, 6, 5, 4}, the first pass swaps the ends and then the middle pair.
  // Each half then swaps once more, giving 2, 3, 0, 1.
  if (e.size() > 1) sort(sort, 0, int32_t(e.size()) - 1);
  std::vector<int> order;
  for (const auto& p : e) order.push_back(p.second);
  return order;
}

TEST_F(DrawListTest, SortOfLongListsGivesTheQuicksortsOrder) {
  // Lengths about the fast sort's threshold and up to a full list; keys
  // spread like scene depths, over the whole signed range, wrapping when
  // the index is added, and with a few equal keys among distinct ones.
  std::mt19937 rng(26);
  const auto pick = [&](int64_t lo, int64_t hi) {
    return int32_t(std::uniform_int_distribution<int64_t>(lo, hi)(rng));
  };
  int round = 0;
  for (const int32_t n : {63, 64, 65, 300, 2741, kDrawListSize}) {
    for (int form = 0; form < 5; ++form, ++round) {
      std::vector<int32_t> keys;
      for (int32_t i = 0; i < n; ++i) {
        switch (form) {
          case 0:
            keys.push_back(pick(20000000, 270000000));
            break;
          case 1:
            keys.push_back(pick(INT32_MIN, INT32_MAX));
            break;
          case 2:
            // Keys this close to INT32_MAX wrap to negative sums once indices of up to a full list
            // are added.
            keys.push_back(pick(INT32_MAX - 4000, INT32_MAX));
            break;
          case 3:
            // Multiplying the index in unsigned arithmetic spreads the keys over the whole 32-bit
            // range with wrapping.
            keys.push_back(int32_t(uint32_t(i) * 2654435761u));
            break;
          default:
            // Each entry with i % 97 == 5 gets the key 1000 - i, so its sum is exactly 1000. For
            // example, i = 5 gives 995 + 5 and i = 102 gives 898 + 102, which makes these the
            // equal keys among mostly distinct ones.
            keys.push_back(i % 97 == 5 ? 1000 - i : pick(0, 1 << 30));
            break;
        }
      }
      ResetDrawList();
      EnterKeys(keys);
      SortDrawList();
      ASSERT_EQ(Order(), ReferenceOrder(keys)) << "length " << n << " form " << form;
    }
  }
}

TEST_F(DrawListTest, FullListAndFullBufferDropFurtherPrimitives) {
  // Fills every slot of the list; the extra line that follows is not entered and is counted as
  // dropped instead.
  for (int i = 0; i < kDrawListSize; ++i) InsertLinePrimitive(0, 0, 1, 1, i, 5);
  EXPECT_EQ(draw_list_count, kDrawListSize);
  InsertLinePrimitive(0, 0, 1, 1, 0, 5);
  EXPECT_EQ(draw_list_count, kDrawListSize);
  EXPECT_EQ(draw_list_dropped, 1);

  ResetDrawList();
  // A request larger than the whole buffer is refused outright.
  EXPECT_EQ(ReservePrimitive(kPrimitiveBufferWords + 1), nullptr);
  int16_t* rec = ReservePrimitive(kPrimitiveBufferWords - 3);
  ASSERT_NE(rec, nullptr);
  CommitPrimitive(rec, kPrimitiveBufferWords - 3, 0);
  EXPECT_EQ(ReservePrimitive(6), nullptr);   // a line needs 6 words, 3 are left
  // Exactly the three remaining words can still be reserved.
  EXPECT_NE(ReservePrimitive(3), nullptr);
}

TEST_F(DrawListTest, EmptyListDrawsNothing) {
  screen.Fill(9);
  // Flushing an empty list must leave every pixel at the fill value.
  S_FlushDrawList();
  EXPECT_TRUE(std::all_of(screen.pixels.begin(), screen.pixels.end(), [](uint8_t p) { return p == 9; }));
}

TEST_F(DrawListTest, OfTwoEqualKeysTheLaterIsDrawnBehind) {
  InsertLinePrimitive(10, 10, 20, 10, 500, 1);
  // With both keys at 500, the later entry sorts as farther away and is drawn first. The first
  // entry, colour 1, is then painted over it.
  InsertLinePrimitive(10, 10, 20, 10, 500, 2);
  S_FlushDrawList();
  EXPECT_EQ(screen.At(15, 10), 1);
}

TEST_F(DrawListTest, ScreenPrimitiveAtKeyZeroIsDrawnOverTheScene) {
  InsertLinePrimitive(0, 50, 100, 50, 0, 3);        // overlay
  // Key 0 sorts as nearest of all, so the overlay is drawn last and covers the scene line.
  InsertLinePrimitive(0, 50, 100, 50, near_z, 4);   // the nearest 3D key
  S_FlushDrawList();
  EXPECT_EQ(screen.At(50, 50), 3);
}

struct LineCase {
  const char* what;
  int16_t x1, y1, x2, y2;
  std::vector<std::pair<int, int>> pixels;   // exactly these are drawn
};

TEST_F(DrawListTest, LineCases) {
  const std::vector<LineCase> cases = {
      {"clipped at the left", -10, 5, 10, 5, {}},
      {"wholly right of the window", 330, 5, 400, 50, {}},
      {"wholly above", 5, -5, 50, -1, {}},
      {"one point", 7, 8, 7, 8, {{7, 8}}},
      {"steep", 3, 0, 4, 3, {{3, 0}, {3, 1}, {4, 2}, {4, 3}}},
      {"shallow backwards", 4, 3, 0, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 3}}},
      {"the last column and line", 319, 190, 319, 199, {}},
  };
  for (const LineCase& c : cases) {
    screen.Fill(0);
    // The record words are x1, y1, x2, y2 and the colour, and they go straight to RasterLine
    // without passing through the list.
    const int16_t rec[] = {c.x1, c.y1, c.x2, c.y2, 77};
    RasterLine(rec);
    std::vector<std::pair<int, int>> drawn;
    // The screen is scanned row by row, so drawn is ordered by y and then x; the wanted pixels are
    // sorted the same way before comparing.
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x)
        if (screen.At(x, y) == 77) drawn.emplace_back(x, y);
    // Two cases are checked by name rather than by their empty pixel lists. The clipped line must
    // keep x from 0 to 10 on row 5, which is 11 pixels.
    if (std::string(c.what) == "clipped at the left") {
      ASSERT_EQ(drawn.size(), 11u) << c.what;
      EXPECT_EQ(drawn.front(), std::make_pair(0, 5));
      EXPECT_EQ(drawn.back(), std::make_pair(10, 5));
    } else if (std::string(c.what) == "the last column and line") {
      EXPECT_EQ(drawn.size(), 10u) << c.what;   // lines reach the window's edge
    } else {
      std::vector<std::pair<int, int>> want = c.pixels;
      std::sort(want.begin(), want.end(),
                [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
      EXPECT_EQ(drawn, want) << c.what;
    }
  }
}

TEST_F(DrawListTest, LinesCrossingTheWholeWindowStayInside) {
  TestScreen big(64, 48, 0);
  // The window is a 32 by 32 area at (16, 8) inside a 64 by 48 buffer. No pixel outside x 16 to 47
  // and y 8 to 39 may be written.
  SetupViewWindow(16, 8, 32, 32, 10, 20480, 80, 64, big.pixels.data());
  const int16_t lines[][5] = {{-32768, -32768, 32767, 32767, 9},
                              {32767, -32768, -32768, 32767, 9},
                              {-30000, 20, 30000, 21, 9},
                              {10, -30000, 11, 30000, 9}};
  // The line ends sit at the extremes of int16_t, far outside the window on every side.
  for (const auto& l : lines) RasterLine(l);
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x) {
      if (x < 16 || x >= 48 || y < 8 || y >= 40) {
        ASSERT_EQ(big.At(x, y), 0) << x << "," << y;
      }
    }
  // Line coordinates are relative to the window, so the vertical line's point at window (10, 0)
  // lands at buffer (26, 8).
  EXPECT_EQ(big.At(16 + 10, 8 + 0), 9);
}

}   // namespace
