// Completes the kit's database installation for every game of the game list:
// the game's lines in the one-click batch file and the drop script, its two
// score database scripts and its stored-procedure scripts, all made from the
// kit's generic templates. Running it again gives the same files. One thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CGameList.h"
#include "ToolPrompt.h"

namespace brannock {

class CDatabaseScripts {
 public:
  // The games of this database name keep the platform's shared database: no scripts.
  static constexpr std::u16string_view kSharedDatabase = u"ZundTreasureDB";
  // The name the templates use for a game's score database.
  static constexpr std::u16string_view kTemplateDatabase = u"ZundGameScoreDB";
  // Numbers of the games' score database scripts start here.
  static constexpr int kFirstNumber = 8;
  static const std::vector<std::u16string_view>& ProcedureNames();

  CDatabaseScripts(std::filesystem::path workFolder, IToolPrompt& prompt);

  // False, told through the prompt, when a file cannot be read or written or the batch
  // file lacks a marker; the batch file and the drop script are written last, so they
  // keep their old content then. The games' names must be plain names.
  bool Generate(const std::vector<tagServerInfo>& games);

 private:
  std::filesystem::path KitPath(std::u16string_view name) const;
  bool Read(const std::filesystem::path& path, std::u16string& text);
  bool Write(const std::u16string& text, const std::filesystem::path& path);
  // Copies a template with the game's database name in it.
  bool CopyTemplate(const std::filesystem::path& from, const std::filesystem::path& to, const std::u16string& database);

  std::filesystem::path m_workFolder;
  IToolPrompt& m_prompt;
};

// Puts text (whole lines) at the start of the line holding the marker's first occurrence,
// or above the empty line right over it; false when the marker is missing.
bool InsertBeforeMarker(std::u16string& text, std::u16string_view marker, std::u16string_view lines);
// True when the text holds these whole lines one after another.
bool ContainsLines(std::u16string_view text, std::u16string_view lines);

}  // namespace brannock
