// What the on-screen text slots hold, for tests that read the real strings.
#pragma once
#include <string>
#include <vector>

struct TextSlot;

// The active slots' texts in slot order, each as "<y> <text>".
std::vector<std::string> ActiveTexts();
// The active slots' texts alone, in slot order.
std::vector<std::string> ActiveTextStrings();
// The first active slot showing exactly `text`, or null.
TextSlot* FindActiveText(const std::string& text);
