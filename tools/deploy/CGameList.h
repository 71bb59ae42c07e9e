// The platform database's game list script, read into one entry per game.
// Any thread; no state beyond the list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ToolPrompt.h"

namespace brannock {

// One game, four texts cut out of its line of the script.
struct tagServerInfo {
  std::u16string strGameID;        // between the first "( " and the next ","
  std::u16string strGameName;      // between the first "'" and the next "'"
  std::u16string strModuleName;    // after the fourth "N'", up to the next "Server"
  std::u16string strDataBaseName;  // after the third "N'", up to the next "'"
  bool operator==(const tagServerInfo&) const = default;
};

// The text after the n-th occurrence of start, up to the m-th occurrence of end after it.
// A missing end gives the empty text; a missing start moves the beginning to
// length(start) - 1 past the occurrences found before.
std::u16string CutField(std::u16string_view text, std::u16string_view start, int n, std::u16string_view end, int m);

// The game of one line, or false when the line is no game line.
bool ReadGameLine(std::u16string_view line, tagServerInfo& game);

// Below the work folder.
inline constexpr std::u16string_view kGameListFile = u"脚本代码/数据脚本/游戏列表.sql";

// Fills games from every game line, in file order; false (told through the prompt) when
// the file cannot be opened.
bool ReadGameList(const std::filesystem::path& workFolder, std::vector<tagServerInfo>& games, IToolPrompt& prompt);

}  // namespace brannock
