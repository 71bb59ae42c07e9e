// The shell pieces fish game one shares with fish game two.
#pragma once

#include "FishShell.h"
