/*
 * Turns a finished level or cut-scene into the next request, showing statistics screens and movies
 * on the way. Levels 4, 9, 13 and 14 lead to cut-scenes 16 to 19, and each cut-scene leads back to
 * the level after the one it followed. Level 13 shows its statistics before its cut-scene, so
 * cut-scene 18 leads on to level 14 without any. The home level (0) goes back to the title, and
 * any unknown number also returns the title request.
 */
#include "kernel/game/level_order.h"

#include "kernel/game/game_flow.h"
#include "movie/movie_glue.h"

namespace {
constexpr int32_t kLastLevel = 15;
constexpr int32_t kMovieBeforeDeep = 7;
}   // namespace

void LevelOrderToProgramStart() { selectable_level_count = 0; }

int32_t SequenceAfterLevel(int32_t level) {
  switch (level) {
    case 0:
      return kRequestTitleAfterHome;
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
      ShowLevelStatistics(level);
      return kRequestLevel | (level + 1);
    case 4:
      return kRequestCutScene | 16;
    case 9:
      return kRequestCutScene | 17;
    case 13:
      // Its statistics come before its cut-scene, not after.
      ShowLevelStatistics(13);
      return kRequestCutScene | 18;
    case 14:
      // The movie plays after level 14's statistics are deferred: those statistics come only once
      // cut-scene 19 has ended.
      S_PlayMovieFreeingPool(kMovieBeforeDeep, 1);
      return kRequestCutScene | 19;
    case kLastLevel:
      ShowLevelStatistics(kLastLevel);
      ShowEndSequence();
      return kRequestTitle;
    // A cut-scene shows the statistics of the level it follows.
    case 16:
      ShowLevelStatistics(4);
      return kRequestLevel | 5;
    case 17:
      ShowLevelStatistics(9);
      return kRequestLevel | 10;
    case 18:
      return kRequestLevel | 14;
    case 19:
      ShowLevelStatistics(14);
      return kRequestLevel | 15;
    default:
      return kRequestTitle;
  }
}
