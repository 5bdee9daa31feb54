// The settings file.
#pragma once

void S_ReadSettings();
void S_WriteSettings();
