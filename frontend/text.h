// On-screen text strings.
#pragma once
#include <cstdint>

void ResetTextStrings();

struct TextSlot;
// A new string at (x, y, z); null when all 32 slots are in use.
TextSlot* AddTextString(int32_t x, int32_t y, int32_t z, const char* text);
void CentreTextH(TextSlot* slot, int32_t on);
void CentreTextV(TextSlot* slot, int32_t on);
void DrawTextStrings();
// Blinks the string every `rate` frames while `on`.
void FlashTextString(TextSlot* slot, int32_t on, int32_t rate);
// 1 when an active slot was freed; 0 for null or an inactive slot.
int32_t RemoveTextString(TextSlot* slot);
