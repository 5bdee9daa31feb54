/*
 * Static level tables for the menus and stored formats: a -1-terminated list of selectable levels
 * (here all of 0-21), the secret count of levels 0-15, and the title of each level.
 * IsLevelSelectable searches the list and, as a side effect, stores its length in
 * selectable_level_count.
 */
#include "kernel/world/level_list.h"

const int16_t selectable_levels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, -1};
// Stays 0 until IsLevelSelectable runs for the first time.
int16_t selectable_level_count = 0;

const uint8_t secrets_per_level[16] = {0, 3, 3, 5, 3, 4, 3, 3, 3, 2, 3, 3, 1, 3, 3, 3};

const char* const level_titles[kLevelTitleCount] = {
    "Vessa's Hall",          //  0 home level
    "Frostmere Pass",        //  1
    "The Sunken Cistern",    //  2
    "Hollow of Ashes",       //  3
    "Gate of the Warden",    //  4
    "The Amber Stair",       //  5
    "Drowned Chapel",        //  6
    "Cinder Vaults",         //  7
    "The Brass Orrery",      //  8
    "Well of Echoes",        //  9
    "Saltglass Shore",       // 10
    "The Leaning Spire",     // 11
    "Hall of Quiet Bells",   // 12
    "The Iron Menagerie",    // 13
    "Kelvarn Deep",          // 14
    "The Last Furnace",      // 15
    "Warden's Toll",         // 16 cut-scene
    "Echoes Answer",         // 17 cut-scene
    "Beasts Unchained",      // 18 cut-scene
    "Into the Deep",         // 19 cut-scene
    "Title",                 // 20 title level
    "Current Position",      // 21 a loaded game
};

// The loop always runs to the -1 terminator, even after a match, so the stored count is the full
// length of the list (22 here) whatever level is asked for.
int32_t IsLevelSelectable(int32_t level) {
  int16_t count = 0;
  int32_t found = 0;
  for (const int16_t* p = selectable_levels; *p != -1; ++p, ++count)
    if (*p == int16_t(level)) found = 1;
  selectable_level_count = count;
  return found;
}
