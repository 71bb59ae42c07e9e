// Screen and work-area sizes, as the primary screen reports them; tests may
// set their own.
#pragma once

#include "types.h"

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr UINT SPI_GETWORKAREA = 0x0030;

int GetSystemMetrics(int index);
// SPI_GETWORKAREA into a RECT; FALSE for other actions.
BOOL SystemParametersInfoW(UINT action, UINT param, void* value, UINT winIni);

namespace ui {
// Replaces what the screen reports (both sizes); a zero screen size restores it.
void SetScreenMetrics(SIZE screen, RECT workArea);
}  // namespace ui
