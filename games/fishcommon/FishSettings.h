// Settings of the fish games that are not part of their data: the path pack's password.
#pragma once

#include <cstdlib>
#include <string>

// The password the data generator gives the path pack unless told otherwise.
inline constexpr const char* kDefaultPathPackPassword = "HalvikFishPathsPack";
inline constexpr const char* kPathPackPasswordEnvironment = "HALVIK_PATH_PASSWORD";

// The environment's value when set, else the default.
inline std::string PathPackPassword() {
  const char* value = std::getenv(kPathPackPasswordEnvironment);
  return value && *value ? value : kDefaultPathPackPassword;
}
