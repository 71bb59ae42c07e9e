/*
 * Reads the fish paths out of the attached pack and hands them out by index. Load passes the text
 * of one numbered file after another through ReadPath, which parses it with ParsePathText and then
 * checks the number of points. Parsing splits a file at single spaces or newlines and takes each
 * token as one whole point. GetPath returns a pointer into paths_, so it holds only until the next
 * Load or Clear.
 */
#include "CPathTable.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "FishSettings.h"

namespace {

// One number of a point as "%f" reads it: white space and a sign may lead; only a finite
// number counts.
bool ParseNumber(std::string_view part, float& value) {
  // Space and newline are not in this list because the tokens were already split at them.
  while (!part.empty() && (part.front() == '\t' || part.front() == '\v' || part.front() == '\f' || part.front() == '\r'))
    part.remove_prefix(1);
  // std::from_chars refuses a leading plus, so one is dropped here; "+-5" keeps its plus and
  // fails.
  if (part.size() > 1 && part.front() == '+' && part[1] != '-' && part[1] != '+') part.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The whole part must be used up, so "1.5x" fails; "inf" and "nan" do parse and are refused by
  // isfinite.
  return ec == std::errc() && ptr == part.data() + part.size() && std::isfinite(value);
}

// "(x,y,d)" in the C locale; a carriage return at the end is ignored.
bool ParsePoint(std::string_view token, PathPoint& point) {
  while (!token.empty() && token.back() == '\r') token.remove_suffix(1);
  if (token.size() < 7 || token.size() > 127 || token.front() != '(' || token.back() != ')') return false;
  token = token.substr(1, token.size() - 2);
  float values[3];
  for (int i = 0; i < 3; ++i) {
    // The third number takes all that is left, so "(1,2,3,4)" ends with "3,4" and fails.
    std::size_t end = i < 2 ? token.find(',') : token.size();
    if (end == std::string_view::npos) return false;
    if (!ParseNumber(token.substr(0, end), values[i])) return false;
    token = i < 2 ? token.substr(end + 1) : std::string_view();
  }
  point = {values[0], values[1], values[2]};
  return true;
}

}  // namespace

CPathTable& CPathTable::GetInstance() {
  static CPathTable table;
  return table;
}

bool CPathTable::ParsePathText(std::string_view text, float sx, float sy, FishPath& out) {
  out.clear();
  std::size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\n ", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view token = text.substr(at, end - at);
    // Points after such a gap are neither read nor checked, and a text that starts with a
    // separator gives an empty path and true.
    if (token.empty()) break;  // two separators in a row end the points
    PathPoint point;
    if (!ParsePoint(token, point)) return false;
    // Only the position follows the window scale; the direction stays as read.
    out.push_back({point.x * sx, point.y * sy, point.direction});
    at = end + 1;
  }
  return true;
}

bool CPathTable::ReadPath(std::string_view text, float sx, float sy, FishPath& out) {
  return ParsePathText(text, sx, sy, out) && out.size() >= static_cast<std::size_t>(kPathMinPoints) &&
         out.size() <= static_cast<std::size_t>(kPathMaxPoints);
}

bool CPathTable::Load(HGE* hge, const char* packName, const std::string& password, float sx, float sy) {
  if (hge == nullptr || !hge->Pack_Attach(packName, password.c_str())) {
    if (hge) hge->System_WriteLog("path.dat load error!");
    return false;
  }
  // Cleared only once the pack is attached, so a failed attach leaves an earlier table as it was.
  paths_.clear();
  bool ok = true;
  for (int n = 0; n < kPathTableSize && ok; ++n) {
    char name[40];
    std::snprintf(name, sizeof(name), "path\\small\\%d.dat", n);
    DWORD size = 0;
    void* data = hge->File_Read(name, &size);
    if (data == nullptr) {
      ok = false;
      break;
    }
    FishPath path;
    ok = ReadPath(std::string_view(static_cast<const char*>(data), size), sx, sy, path);
    // The text is no longer needed: path holds parsed numbers, not views into data.
    hge->File_Release(data);
    if (ok) paths_.push_back(std::move(path));
  }
  // Only this pack: other packs attached by the game stay.
  hge->Pack_Detach(packName);
  if (!ok || paths_.size() != static_cast<std::size_t>(kPathTableSize)) return false;
  hge->System_WriteLog("path.dat load success!");
  return true;
}

const FishPath* CPathTable::GetPath(unsigned index) const { return index < paths_.size() ? &paths_[index] : nullptr; }
