// Named texts read from a "[HGESTRINGTABLE]" file through the engine's file access.
// Touched only by the thread that runs the engine.
#pragma once

#include <forward_list>
#include <string>

#include "HGE.h"

class hgeTextTable {
 public:
  explicit hgeTextTable(const char* filename);
  ~hgeTextTable();
  hgeTextTable(const hgeTextTable&) = delete;
  hgeTextTable& operator=(const hgeTextTable&) = delete;

  // The text stored under name (the newest entry of that name), or null.
  const char* GetString(const char* name) const;
  // Entries newest first, for whoever lists them.
  struct NamedString {
    char name[64];
    std::string text;
  };
  const std::forward_list<NamedString>& Entries() const { return strings_; }

  static constexpr size_t kMaxName = 63;
  static constexpr size_t kMaxText = 8191;

 private:
  void Parse(const std::string& text, const char* filename);

  HGE* hge_;
  std::forward_list<NamedString> strings_;
};
