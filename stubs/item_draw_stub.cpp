// Stands in for the item drawers until they are built: every routine does nothing.
#include "render/item_draw.h"

void DrawItemModel(Item*) {}
void DrawItemAsSprite(Item*) {}
void DrawNothing(Item*) {}
