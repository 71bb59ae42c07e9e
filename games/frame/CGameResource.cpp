/*
 * Turns resource names and numbers into paths under one data folder and loads cursors and icons
 * from there. The finders build a relative path for FindFile, which walks it part by part with
 * StepInto, so names written in another case are found on case-sensitive file systems too. The
 * folder is shared by the process and must be set first: while it is empty, each lookup comes back
 * empty.
 */
#include "CGameResource.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <vector>

#include "FrameImage.h"
#include "module.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

std::string g_folder;
bool g_folderSet = false;

std::string Lower(std::string text) {
  // tolower is undefined for negative values, hence the unsigned char for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// One part of a path, matched exactly first, then without case.
bool StepInto(fs::path& at, const std::string& part) {
  std::error_code error;
  fs::path exact = at / part;
  if (fs::exists(exact, error)) {
    at = exact;
    return true;
  }
  std::string wanted = Lower(part);
  // If several entries differ only in case and none matches exactly, the first one listed wins,
  // and that order is unspecified.
  for (const fs::directory_entry& entry : fs::directory_iterator(at, error)) {
    if (Lower(entry.path().filename().string()) == wanted) {
      at = entry.path();
      return true;
    }
  }
  return false;
}

}  // namespace

void CGameResource::SetDataFolder(const std::string& folder) {
  g_folder = folder;
  g_folderSet = true;
}

void CGameResource::SetGameName(const std::string& name) {
  // SetDataFolder also sets the flag, so only the first game name has an effect.
  if (!g_folderSet) SetDataFolder(win32::ProgramFolder() + "/data/" + name);
}

const std::string& CGameResource::GetDataFolder() { return g_folder; }

std::string CGameResource::FindFile(const std::string& relative) {
  if (g_folder.empty() || relative.empty()) return {};
  std::string name = relative;
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.front() == '/') return {};
  fs::path at(g_folder);
  std::size_t start = 0;
  // "cursor\5.png" gives the parts "cursor" and "5.png"; after the last part start is one past the
  // size, which ends the loop.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    // Refused even where the path would stay inside, as in "a/../b.png".
    if (part == "..") return {};
    if (!part.empty() && part != "." && !StepInto(at, part)) return {};
    start = end + 1;
  }
  std::error_code error;
  return fs::is_regular_file(at, error) ? at.string() : std::string();
}

std::string CGameResource::FindImage(const std::u16string& name) {
  std::string utf8 = win32::Utf16ToUtf8(name);
  std::string found = FindFile(utf8 + ".png");
  return found.empty() ? FindFile(utf8) : found;
}

std::string CGameResource::FindBitmap(UINT id) { return FindFile("bitmap/" + std::to_string(id) + ".bmp"); }

std::string CGameResource::FindWave(const std::u16string& name) {
  return FindFile("sound/" + win32::Utf16ToUtf8(name) + ".wav");
}

namespace {

// The picture's pixels as 0xAARRGGBB, or empty.
std::vector<DWORD> Pixels(const std::string& path, int& width, int& height) {
  FrameImage image;
  // On failure width and height stay untouched; callers must test for an empty result.
  if (path.empty() || !image.LoadFile(path, path)) return {};
  width = image.GetWidth();
  height = image.GetHeight();
  std::vector<DWORD> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const DWORD p = image.GetPixel(x, y);  // alpha, blue, green, red
      // Swaps red and blue and keeps alpha and green: 0xFF332211 becomes 0xFF112233.
      pixels.push_back((p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF));
    }
  return pixels;
}

}  // namespace

HCURSOR CGameResource::LoadCursor(UINT id) {
  static auto& loaded = *new std::map<std::string, HCURSOR>;  // for the process
  const std::string path = FindFile("cursor/" + std::to_string(id) + ".png");
  if (path.empty()) return nullptr;
  // Keyed by full path, not by id, so after a change of folder the same id loads the new file. A
  // failed load leaves null here and is tried again next time.
  HCURSOR& cursor = loaded[path];
  if (cursor == nullptr) {
    int width = 0, height = 0;
    const std::vector<DWORD> pixels = Pixels(path, width, height);
    if (!pixels.empty()) cursor = CreateCursorFromPixels(pixels.data(), width, height, width / 2, height / 2);
  }
  return cursor;
}

HICON CGameResource::LoadIcon(UINT id) {
  static auto& loaded = *new std::map<std::string, HICON>;  // for the process
  const std::string path = FindFile("icon/" + std::to_string(id) + ".png");
  if (path.empty()) return nullptr;
  HICON& icon = loaded[path];
  if (icon == nullptr) {
    int width = 0, height = 0;
    const std::vector<DWORD> pixels = Pixels(path, width, height);
    if (!pixels.empty()) icon = CreateIconFromPixels(pixels.data(), width, height);
  }
  return icon;
}
