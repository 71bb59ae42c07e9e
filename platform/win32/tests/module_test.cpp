/*
 * Checks how system library names map to shared-object names, then loads a small plugin, calls a
 * function in it and frees it. A missing symbol or library must give null and be named in the
 * error text.
 */
#include <gtest/gtest.h>

#include "module.h"

TEST(LibraryName, MapsSystemNamesToSharedObjects) {
  struct { const char* in; const char* out; } cases[] = {
      {"Vantor.dll", "libVantor.so"}, {"Vantor.DLL", "libVantor.so"}, {"Vantor", "libVantor.so"},
      {"libVantor.so", "libVantor.so"}, {"sub\\Game.dll", "sub/libGame.so"}, {"/opt/x/Game.dll", "/opt/x/libGame.so"},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::LibraryFileName(c.in), c.out) << c.in;
}

TEST(LibraryLoading, FindsALibraryInTheProgramFolder) {
  std::string error;
  HMODULE module = win32::LoadModule(std::u16string(u"HalvikTestPlugin.dll"), &error);
  ASSERT_NE(module, nullptr) << error;
  // The pointer leads into the module's own code, so it is called before FreeModule and not after.
  auto answer = win32::FindFunction<int (*)()>(module, "HalvikTestAnswer", &error);
  ASSERT_NE(answer, nullptr) << error;
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(win32::FindSymbol(module, "NoSuchFunction", &error), nullptr);
  EXPECT_NE(error.find("NoSuchFunction"), std::string::npos) << error;
  win32::FreeModule(module);
}

TEST(LibraryLoading, AMissingLibraryGivesAClearError) {
  std::string error;
  EXPECT_EQ(win32::LoadModule(std::string("NoSuchLibrary.dll"), &error), nullptr);
  EXPECT_NE(error.find("NoSuchLibrary"), std::string::npos) << error;
  EXPECT_NE(error.find("not found"), std::string::npos) << error;
  // For an empty name just the null result is checked, not the wording.
  EXPECT_EQ(win32::LoadModule(std::string(""), &error), nullptr);
}
