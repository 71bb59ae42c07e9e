// Numbers of a room's module rules: "key=value" lines of text in the room option's custom
// rule (a room file's [Module] section). Any thread.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "RoomRecords.h"

// The rule's whole decimal number, or `fallback` when the room does not set it (or sets
// no number of 32 bits).
inline DWORD RoomRuleNumber(const tagOstrelOption* option, const std::string& key, DWORD fallback) {
  if (option == nullptr) return fallback;
  auto trim = [](std::string s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    const std::size_t last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  };
  const char* rule = reinterpret_cast<const char*>(option->cbCustomRule);
  const std::string text(rule, strnlen(rule, sizeof option->cbCustomRule));
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || trim(line.substr(0, eq)) != key) continue;
    const std::string value = trim(line.substr(eq + 1));
    char* stop = nullptr;
    const unsigned long long n = std::strtoull(value.c_str(), &stop, 10);
    if (!value.empty() && value[0] != '-' && *stop == 0 && n <= 0xFFFFFFFFull) return static_cast<DWORD>(n);
  }
  return fallback;
}
