#pragma once

// The batch runner's messages follow the core's printable rule.
#include "core/printable.h"
