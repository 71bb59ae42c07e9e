// The platform database of the module manager's tests: the schema applied to the test
// cluster, the process-wide settings pointing at it, a known game list, and the message
// boxes of the module manager recorded instead of shown.
#pragma once

#include <string>
#include <vector>

#include "CModuleDBParameter.h"

namespace roomtest {

// Applies the schema once, empties the rooms and puts the test games in the list:
// 101 RoomTestGame (installed), 102 RoomTestBigGame (400 chairs), 103 RoomTestOldGame
// (its library is older than the list says), 104 a game whose library is missing.
void PrepareDatabase();
// The settings of the test cluster (made once; the first parameter object of the process).
CModuleDBParameter& Settings();
// SQL as the superuser.
void Admin(const std::string& sql);
std::string AdminValue(const std::string& sql);

// This machine's identifier, and another one.
std::u16string Machine();
inline const char16_t* kOtherMachine = u"0123456789ABCDEF0123456789ABCDEF";

// The texts of the message boxes since the last Clear, and the answer the next ones get.
struct Messages {
  static void Install();
  static std::vector<std::u16string>& Texts();
  static std::vector<UINT>& Types();
  static void Answer(int answer);
  static void Clear();
};

}  // namespace roomtest
