// The "Save Game?" dialog.
#include "frontend/text.h"
#include "kernel/game/savegame_state.h"
#include "platform/input.h"
#include "render/display.h"
#include "render/draw_list.h"
#include "render/frame_present.h"

// Returns 1 when YES is confirmed with select, and 0 when NO is confirmed or deselect is pressed;
// the dialog is drawn over the saved, dimmed background every frame until one of those happens.
int32_t AskSaveGame(int32_t dim) {
  S_SaveBackgroundDimmed(dim);
  TextSlot* question = AddTextString(0, -20, 0, "Save Game?");
  TextSlot* yes = AddTextString(-40, 20, 0, "YES");
  TextSlot* no = AddTextString(40, 20, 0, "NO");
  TextSlot* texts[3] = {question, yes, no};
  for (TextSlot* t : texts) {
    CentreTextH(t, 1);
    CentreTextV(t, 1);
  }
  // choice is 1 for YES and 0 for NO; YES starts outlined.
  int32_t choice = 1;
  AddTextOutline(yes, 1, 4, nullptr, 0);
  // Every input is released first, so the key that opened the dialog does
  // not answer it.
  ReadInput();
  while (input_bits != 0) {
    WaitForInput();
    ReadInput();
  }
  int32_t latch = 0;
  int32_t answer = -1;
  while (answer < 0) {
    S_ResetDrawList();
    S_DrawBackground();
    ReadInput();
    // Only bits newly down this frame count: latch keeps last frame's bits, so holding left
    // toggles the choice once, not every frame.
    const int32_t pressed = input_bits & ~latch;
    latch = input_bits;
    if (pressed & (kInputLeft | kInputRight)) {
      choice = !choice;
      AddTextOutline(choice ? yes : no, 1, 4, nullptr, 0);
      RemoveTextOutline(choice ? no : yes);
    }
    if (pressed & kInputSelect) answer = choice;
    else if (pressed & kInputDeselect) answer = 0;
    DrawTextStrings();
    S_FlushDrawList();
    S_PresentFrame();
  }
  for (TextSlot* t : texts) RemoveTextString(t);
  return answer;
}
