// The current user's keys and values in memory, and their file form.
//
// File (little-endian): "HLVKHIVE", u32 format 1, u32 key count, then per key
//   u16 path length, the path in UTF-16 ('\' between names, the root not stored),
//   u32 value count, then per value u16 name length, the name, u32 kind, u32 size, the bytes.
// Names keep their case and compare without it. One thread at a time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "types.h"

namespace win32 {

class Hive {
 public:
  struct Value {
    std::u16string name;
    DWORD type = 0;
    std::string data;
  };
  struct Key {
    std::u16string path;
    std::map<std::u16string, Value> values;  // by folded name
  };

  // False when the bytes are not a hive (the hive is then empty). Empty bytes are an empty hive.
  bool Load(const std::string& bytes);
  std::string Save() const;

  static std::u16string Fold(std::u16string_view name);
  // Joins a parent path and a relative one; false for empty names, "\\\\" or a name over 255.
  static bool Join(std::u16string_view parent, std::u16string_view sub, std::u16string& path);

  bool Exists(std::u16string_view path) const;
  Key* Find(std::u16string_view path);
  const Key* Find(std::u16string_view path) const;
  // Creates the key and every missing parent; true when it was new.
  bool Create(std::u16string_view path);
  // Removes a key that has no sub-keys; false when it has some or does not exist.
  bool RemoveLeaf(std::u16string_view path);
  // The names of the key's direct sub-keys, in folded order.
  std::vector<std::u16string> Children(std::u16string_view path) const;

 private:
  std::map<std::u16string, Key> m_keys;  // by folded path; the root is implicit
};

}  // namespace win32
