// The inventory rings.
#pragma once
#include <cstdint>

constexpr int32_t kInventoryTitleMode = 1;

int32_t RunInventory(int32_t mode);
