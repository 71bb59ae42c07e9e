/*
 * Turns the game list script into entries, one for each line that holds the INSERT text for a
 * game. ReadGameList loads the file and walks its lines, ReadGameLine tests a line and has
 * CutField cut the four fields by counting delimiters. The SQL is not parsed, so the fields depend
 * on the script's column order.
 */
#include "CGameList.h"

#include "KitTextFile.h"
#include "text.h"

namespace brannock {
namespace {

// Index of what at or after from; -1 when there is none or from lies outside the text.
long long Find(std::u16string_view text, std::u16string_view what, long long from) {
  if (from < 0 || from > static_cast<long long>(text.size())) return -1;
  std::size_t at = text.find(what, std::size_t(from));
  return at == std::u16string_view::npos ? -1 : static_cast<long long>(at);
}

}  // namespace

std::u16string CutField(std::u16string_view text, std::u16string_view start, int n, std::u16string_view end, int m) {
  long long p = 0;
  for (int i = 0; i < n; ++i) p = Find(text, start, p) + static_cast<long long>(start.size());
  long long q = p;
  for (int i = 0; i < m; ++i) q = Find(text, end, q) + static_cast<long long>(end.size());
  // q lies past the closing delimiter, so its length is taken off again. In "( 12, 'A'" with start
  // "( " and end ",", p is 2 and q is 5, which leaves 2 characters: "12". With no end, q falls to
  // 0 and the count turns negative, which is clamped to the empty text.
  long long count = q - p - static_cast<long long>(end.size());
  long long size = static_cast<long long>(text.size());
  if (p < 0) p = 0;
  if (count < 0) count = 0;
  if (p + count > size) count = size - p;
  if (p > size) count = 0;
  if (count <= 0) return {};
  return std::u16string(text.substr(std::size_t(p), std::size_t(count)));
}

bool ReadGameLine(std::u16string_view line, tagServerInfo& game) {
  if (line.find(u"INSERT [GameGameItem]") == std::u16string_view::npos) return false;
  game.strGameID = CutField(line, u"( ", 1, u",", 1);
  game.strGameName = CutField(line, u"'", 1, u"'", 1);
  // Counts N' prefixes from the start of the line, so a text column added before this one would
  // shift both this field and the module name.
  game.strDataBaseName = CutField(line, u"N'", 3, u"'", 1);
  game.strModuleName = CutField(line, u"N'", 4, u"Server", 1);
  return true;
}

bool ReadGameList(const std::filesystem::path& workFolder, std::vector<tagServerInfo>& games, IToolPrompt& prompt) {
  games.clear();
  std::u16string text;
  if (!ReadTextFile(workFolder / win32::Utf16ToUtf8(kGameListFile), text)) {
    prompt.Message(u"游戏列表.sql  打开失败!貌似没有这个文件");
    return false;
  }
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find(u'\n', begin);
    tagServerInfo game;
    if (ReadGameLine(std::u16string_view(text).substr(begin, end - begin), game)) games.push_back(std::move(game));
    begin = end + 1;
  }
  return true;
}

}  // namespace brannock
