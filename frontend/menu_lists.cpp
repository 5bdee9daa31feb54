// The passport's list layout for the screen mode and the level-select list.
#include <cstdio>

#include "frontend/option_pages.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level_list.h"

void LayoutMenuListLines(MenuList* list) {
  if (display_high_res) {
    list->visible_lines = 10;
    list->list_y = -90;
  } else {
    list->visible_lines = 5;
    list->list_y = -32;
  }
  if (list->selected_line >= list->visible_lines)
    list->first_line = uint16_t(list->selected_line - list->visible_lines + 1);
}

void FillLevelSelectList(MenuList* list) {
  // Each line is written bounded by the list's stride, at most its 16 lines.
  const int32_t stride = list->line_stride;
  if (list->list_lines == nullptr || stride <= 0) return;
  int32_t lines = 0;
  IsLevelSelectable(-1);   // counts the list
  for (int32_t i = 0; i < selectable_level_count && lines < kMenuListLines; ++i) {
    const int32_t level = selectable_levels[i];
    if (level < 0 || level >= kLevelTitleCount) continue;
    std::snprintf(list->list_lines + lines * stride, size_t(stride), "%s", level_titles[level]);
    ++lines;
  }
  if (lines == 0) {
    std::snprintf(list->list_lines, size_t(stride), "%s", "None valid");
    lines = 1;
  }
  list->line_count = uint16_t(lines);
  list->selected_line = 0;
  list->first_line = 0;
  list->previous_first_line = 0;
}
