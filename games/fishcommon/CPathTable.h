// The 208 fixed fish paths, read once from the password-protected path pack and scaled
// to the window. Loaded on the loading thread before the path worker starts; read-only
// afterwards, so the worker reads it without a lock.
#pragma once

#include <string>
#include <string_view>

#include "HGE.h"
#include "PathPoint.h"

inline constexpr int kPathTableSize = 208;
inline constexpr int kPathMinPoints = 100;
inline constexpr int kPathMaxPoints = 1000;

class CPathTable {
 public:
  static CPathTable& GetInstance();

  // True only when all 208 paths were read, each of 100 to 1000 points.
  bool Load(HGE* hge, const char* packName, const std::string& password, float sx, float sy);
  // The path at an index, or null outside the table (any mode: the index comes from
  // the server).
  const FishPath* GetPath(unsigned index) const;
  std::size_t Count() const { return paths_.size(); }
  void Clear() { paths_.clear(); }

  // One path file's text: false for a token that is no "(x,y,direction)" point.
  static bool ParsePathText(std::string_view text, float sx, float sy, FishPath& out);
  // One path file: its points, 100 to 1000 of them.
  static bool ReadPath(std::string_view text, float sx, float sy, FishPath& out);

 private:
  std::vector<FishPath> paths_;
};
