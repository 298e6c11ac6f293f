#pragma once
// The settings loader lives in the core (database/settings.h); this header stays for the
// views and tools that include it.

#include "database/settings.h"
