// The keys' names, as Input_KeyLabel gives them ("Space", "A", "F7", "Left Arrow").
#pragma once

#include <string_view>

// "?" for a key without a name or out of range.
const char* EngineKeyName(int key);
// The key of a name, any case; -1 for none.
int EngineKeyCode(std::string_view name);
