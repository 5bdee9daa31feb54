#include "platform/program_variant.h"

bool software_only_build = false;
