// The keys' names by their virtual-key codes (the engine's key codes are the same):
// "Space", "A", "F7", "Left Arrow"; the engine's Input_KeyLabel gives them.
#pragma once

#include <string_view>

// "?" for a key without a name or out of range.
const char* KeyName(int key);
// The key of a name, any case; -1 for none.
int KeyCodeOfName(std::string_view name);
