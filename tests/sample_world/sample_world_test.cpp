// The sample world as the programs read it: every level loads in the game
// and the title level in the installer's reader without a message, the
// pictures, the movie with its sound, the sound settings and the music
// track are taken, and the generator writes the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "frontend/text.h"
#include "install/setup_level.h"
#include "kernel/game/cutscene.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_order.h"
#include "kernel/game/program_start.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/system.h"
#include "movie/movie_glue.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/cd_tracks.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/machine/video.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "render/pcx.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/title_kit.h"
#include "tools/sample_world/sample_world.h"

namespace {

constexpr int32_t kLastLevelNumber = 15;   // the game's last level

std::map<std::string, std::string> FilesBelow(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files[std::filesystem::relative(entry.path(), root).string()] = bytes.str();
  }
  return files;
}

class SampleWorldTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(game_pool_allocate());
    sample_world::WriteSampleWorld(dir_.path());
  }
};

TEST_F(SampleWorldTest, EveryLevelLoadsInTheGameWithoutAMessage) {
  // Every level the game's order asks for, to the last (15), and the
  // cut-scenes between them.
  for (int32_t level = 0; level <= kLevelTitle; ++level) {
    message_buffer[0] = '\0';
    ASSERT_EQ(LoadLevelByNumber(level), 1) << level << ": " << message_buffer;
    EXPECT_STREQ(message_buffer, "") << level;
    if (level >= 16) continue;
    // A player to steer, standing on the floor of her room.
    player.item_number = -1;
    ASSERT_EQ(LoadLevelByNumber(level), 1) << level;
    ASSERT_GE(player.item_number, 0) << level;
    EXPECT_EQ(items[player.item_number].object, kObjPlayer) << level;
    EXPECT_EQ(items[player.item_number].room, 0) << level;
  }
  // Level 1 carries the recorded walk whole.
  ASSERT_EQ(LoadLevelByNumber(1), 1);
  EXPECT_EQ(demo_byte_count, int32_t(sample_world::WalkRecording().size() * 4));
}

TEST_F(SampleWorldTest, TheTitleLevelLoadsInTheInstallersReaderWithItsFontAndTestSound) {
  message_buffer[0] = '\0';
  ASSERT_EQ(LoadSetupLevel(), 1) << message_buffer;
  EXPECT_STREQ(message_buffer, "");
  EXPECT_LT(object_types[kFontObject].mesh_count, 0) << "the font's sprite sequence";
  EXPECT_GE(sample_lookup[205], 0) << "the sound card test's effect";
}

TEST_F(SampleWorldTest, PicturesMovieSoundSettingsAndMusicAreTaken) {
  TimerAddEvent(60, TimerTick);
  ASSERT_EQ(StartSoundDevice(5), 1) << "hmiset.cfg names a card the machine offers";
  const size_t audio_before = HeadlessAudio().size();
  movie_plays.clear();
  EXPECT_EQ(S_PlayMovie(0, 1), 1);
  ASSERT_EQ(movie_plays.size(), 1u);
  EXPECT_EQ(movie_plays[0].error, kRplOk);
  EXPECT_EQ(movie_plays[0].frames_decoded, sample_world::kOpeningMovieFrames);
  int32_t loud = 0;
  for (size_t i = audio_before; i < HeadlessAudio().size(); ++i) loud += std::abs(HeadlessAudio()[i]) > 2000;
  EXPECT_GT(loud, 1000) << "the movie's hum reached the speakers";

  const std::vector<CdTrackFile> tracks = CdFindTrackFiles();
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].track, 2) << "the title music";
  EXPECT_GT(tracks[0].frames, tracks[0].rate * 10) << "long enough to loop gently";

  S_SetupSystem();
  EXPECT_EQ(S_LoadPcxScreen("data\\ostrelpc"), 1);
  EXPECT_EQ(S_LoadPcxScreen("data\\titleh"), 1);
  for (const char* picture : {"data\\end", "data\\cred1", "data\\cred2", "data\\cred3"})
    EXPECT_EQ(S_LoadPcxScreen(picture), 1) << "the closing pictures after the last level: " << picture;
}

// The opening movie as the window shows it, each picture once the movie
// has drawn the whole screen, beside the title picture that follows it: how
// bright each is on the movie's lines, and how far it is from the title
// there, in 16 x 16 squares of the screen (a shifted detail does not
// count, a picture of its own does).
struct MovieBesideTitle {
  std::vector<uint32_t> title;   // 0xRRGGBB, 640 x 480
  std::vector<double> light;     // each picture's mean channel, 0..255
  std::vector<double> apart;     // each picture's mean difference from the title, 0..255
};
MovieBesideTitle beside_title;

void CompareWithTitle() {
  constexpr int32_t kSquare = 16, kTop = 16;   // the movie's first line on the screen
  if (VesaGetMode() != 0x110) return;
  const std::vector<uint32_t>& shown = HeadlessWindowPicture();
  if (shown.size() != beside_title.title.size()) return;
  // Before its first frame the screen is black.
  for (int32_t y = kTop; y < 480; y += 2)
    for (int32_t x = 0; x < 640; ++x)
      if ((shown[size_t(y * 640 + x)] & 0xFFFFFF) == 0) return;
  double light = 0, apart = 0;
  int32_t squares = 0;
  for (int32_t sy = kTop; sy + kSquare <= 480; sy += kSquare) {
    for (int32_t sx = 0; sx < 640; sx += kSquare, ++squares) {
      std::array<double, 3> movie{}, title{};
      for (int32_t y = sy; y < sy + kSquare; y += 2)   // the movie's lines: every second one
        for (int32_t x = sx; x < sx + kSquare; ++x)
          for (int32_t c = 0; c < 3; ++c) {
            movie[size_t(c)] += (shown[size_t(y * 640 + x)] >> (8 * c)) & 0xFF;
            title[size_t(c)] += (beside_title.title[size_t(y * 640 + x)] >> (8 * c)) & 0xFF;
          }
      for (int32_t c = 0; c < 3; ++c) {
        light += movie[size_t(c)] / (kSquare * kSquare / 2) / 3;
        apart += std::abs(movie[size_t(c)] - title[size_t(c)]) / (kSquare * kSquare / 2) / 3;
      }
    }
  }
  beside_title.light.push_back(light / squares);
  beside_title.apart.push_back(apart / squares);
}

TEST_F(SampleWorldTest, TheOpeningMovieIsASceneOfItsOwnThatLastsAboutTenSeconds) {
  S_SetupSystem();
  ASSERT_EQ(S_LoadPcxScreen("data\\titleh"), 1);
  ASSERT_EQ(game_surface.width, 640);
  beside_title = MovieBesideTitle{};
  for (int32_t i = 0; i < 640 * 480; ++i) {
    const uint8_t* rgb = &level_palette[game_surface.buffer[i] * 3];
    beside_title.title.push_back(uint32_t(rgb[0] << 2) << 16 | uint32_t(rgb[1] << 2) << 8 | uint32_t(rgb[2] << 2));
  }
  HeadlessOnWindowPresent(CompareWithTitle);
  const int64_t start = MachineNowNs();
  const int32_t result = S_PlayMovie(0, 1);
  const double seconds = double(MachineNowNs() - start) / 1e9;
  HeadlessOnWindowPresent(nullptr);
  ASSERT_EQ(result, 1);
  EXPECT_GE(seconds, 9.5) << "long enough for a player to see a movie";
  EXPECT_LE(seconds, 12.0);
  EXPECT_GE(beside_title.light.size(), size_t(sample_world::kOpeningMovieFrames) - 1);
  ASSERT_FALSE(beside_title.light.empty());
  // Every picture lit well enough to read (a dusk ring over a dark ridge,
  // the title's own motif, stays under 90), and none the title's picture
  // again (that one came within 30 of it); the ranges printed for a person.
  for (size_t i = 0; i < beside_title.light.size(); ++i) {
    EXPECT_GT(beside_title.light[i], 100) << "picture " << i << " is dark";
    EXPECT_GT(beside_title.apart[i], 40) << "picture " << i << " is close to the title's";
  }
  std::printf("%.1f s, %zu pictures, light %.0f..%.0f, apart from the title %.0f..%.0f\n", seconds,
              beside_title.light.size(), *std::min_element(beside_title.light.begin(), beside_title.light.end()),
              *std::max_element(beside_title.light.begin(), beside_title.light.end()),
              *std::min_element(beside_title.apart.begin(), beside_title.apart.end()),
              *std::max_element(beside_title.apart.begin(), beside_title.apart.end()));
}

TEST_F(SampleWorldTest, FinishingTheLastLevelEndsTheGameAtTheTitle) {
  TimerAddEvent(60, TimerTick);
  S_SetupSystem();
  ASSERT_EQ(LoadLevelByNumber(kLastLevelNumber), 1) << message_buffer;
  // Enter leaves the statistics screen.
  static KeyboardBlock keys;
  keys = KeyboardBlock{};
  key_block = &keys;
  static title_kit::KeyScript* script;
  title_kit::KeyScript enter({title_kit::KeyStep{0, 1, 10}, title_kit::KeyStep{title_kit::kKeyEnter, 2, 10}});
  script = &enter;
  HeadlessOnPresent([] { script->Advance(); });
  try {
    EXPECT_EQ(SequenceAfterLevel(kLastLevelNumber), kRequestTitle);
  } catch (const HeadlessExit& e) {
    ADD_FAILURE() << "the end sequence stopped the game: " << e.error_text;
  }
  HeadlessOnPresent(nullptr);
  key_block = nullptr;
}

TEST_F(SampleWorldTest, EveryCutSceneIsSeen) {
  // Each scene's camera stands in its room: the picture is the room and
  // its actors, not the black outside every room.
  TimerAddEvent(60, TimerTick);
  title_kit::StartMenuDisplay();
  HeadlessKeepLastPicture(true);
  for (int32_t level = kFirstCutSceneLevel; level <= kLastCutSceneLevel; ++level) {
    static int32_t presents, lit;
    presents = 0;
    lit = -1;
    HeadlessOnPresent([] {
      if (++presents != 30) return;
      lit = 0;
      for (uint32_t p : HeadlessLastPicture()) lit += (p & 0xffffff) != 0;
    });
    EXPECT_EQ(PlayCutScene(level), kRequestLevelComplete | level);
    HeadlessOnPresent(nullptr);
    EXPECT_GT(lit, 640 * 480 / 2) << "cut-scene " << level << " is dark";
  }
  HeadlessKeepLastPicture(false);
}

TEST_F(SampleWorldTest, TheGeneratorWritesTheSameBytesEveryTime) {
  TempDir again;
  sample_world::WriteSampleWorld(again.path());
  const auto first = FilesBelow(dir_.path());
  const auto second = FilesBelow(again.path());
  EXPECT_EQ(first.size(), 38u);
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) EXPECT_TRUE(second.count(name) && second.at(name) == bytes) << name;
}

}   // namespace
