/*
 * Scans every text slot and keeps those with kTextActive set, in slot order.
 */
#include "tests/support/text_view.h"

#include "frontend/text.h"

std::vector<std::string> ActiveTexts() {
  std::vector<std::string> out;
  for (const TextSlot& s : text_slots)
    if (s.text_flags & kTextActive) out.push_back(std::to_string(s.y) + " " + s.text);
  return out;
}

std::vector<std::string> ActiveTextStrings() {
  std::vector<std::string> out;
  for (const TextSlot& s : text_slots)
    if (s.text_flags & kTextActive) out.emplace_back(s.text);
  return out;
}

TextSlot* FindActiveText(const std::string& text) {
  for (TextSlot& s : text_slots)
    if ((s.text_flags & kTextActive) && text == s.text) return &s;
  return nullptr;
}
