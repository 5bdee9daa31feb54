// Level order, statistics screen and end sequence.
#pragma once
#include <cstdint>

constexpr int32_t kLevelTitleCount = 22;

// Every level that may be played, ended by -1; its length is counted into
// selectable_level_count whenever the list is searched.
extern const int16_t selectable_levels[];
extern int16_t selectable_level_count;
// Secrets of levels 0-15.
extern const uint8_t secrets_per_level[16];
// Display title of each level 0-21.
extern const char* const level_titles[kLevelTitleCount];

int32_t IsLevelSelectable(int32_t level);
// Shows what follows the completed level n and returns the next request.
int32_t SequenceAfterLevel(int32_t level);
// The statistics of level n; afterwards the next level's start kit is taken
// from what the player carries.
void ShowLevelStatistics(int32_t level);
// The closing movie and the end pictures after the last level.
void ShowEndSequence();

// The passport's lists: the visible line count and position of a list for
// the screen mode, keeping the selected line in view; and a list of the
// selectable levels' titles (nothing asks for it).
struct MenuList;
void LayoutMenuListLines(MenuList* list);
void FillLevelSelectList(MenuList* list);

void LevelOrderToProgramStart();
