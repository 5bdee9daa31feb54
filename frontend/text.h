// On-screen text strings.
#pragma once

void ResetTextStrings();
