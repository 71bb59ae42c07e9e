// One run of the script page: the five facts and three choices are checked,
// the game list is read, then the database scripts and the installer scripts
// are generated. Shared by the page and the command-line mode. One thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CGameList.h"
#include "ToolPrompt.h"

namespace brannock {

struct tagCreateInput {
  std::u16string strCompany;
  std::u16string strPlatformName;
  std::u16string strPlatformDomain;
  std::u16string strServerAddr;
  std::u16string strRegistryName;
  bool bDatabase = true;    // database scripts
  bool bInstaller = true;   // installer scripts
  bool bServerInfo = true;  // asks for the server address; generates nothing
};

// Which of the five edits take input, by the two choices that matter.
struct tagEditableFields {
  bool bCompany, bPlatformName, bPlatformDomain, bServerAddr, bRegistryName;
  bool operator==(const tagEditableFields&) const = default;
};
tagEditableFields EditableFields(bool installer, bool serverInfo);

class CScriptGenerator {
 public:
  // Templates and database scripts below workFolder, installer scripts below installerBase.
  CScriptGenerator(std::filesystem::path workFolder, std::filesystem::path installerBase, IToolPrompt& prompt);

  // True when everything asked for was generated; otherwise the reason was told
  // through the prompt and the run ended there.
  bool Run(const tagCreateInput& input);
  // The game list of the last run.
  const std::vector<tagServerInfo>& Games() const { return m_games; }

  // The first message for a missing or unsafe input, or empty.
  static std::u16string CheckInput(const tagCreateInput& input);
  // The first message for a game value that cannot go into the files asked for, or empty.
  static std::u16string CheckGames(const std::vector<tagServerInfo>& games, const tagCreateInput& input);

 private:
  std::filesystem::path m_workFolder;
  std::filesystem::path m_installerBase;
  IToolPrompt& m_prompt;
  std::vector<tagServerInfo> m_games;
};

}  // namespace brannock
