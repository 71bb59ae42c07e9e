// Installer scripts in the installer's script language: one per game, one for
// the lobby alone and one for the lobby with every game, in a folder named
// after the platform. Values must have passed the page's checks (plain names,
// script texts). One thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CGameList.h"
#include "ToolPrompt.h"

namespace brannock {

struct tagInstallerValues {
  std::u16string strPlatformName;  // P
  std::u16string strCompany;       // C
  std::u16string strDomain;        // D
  std::u16string strRegistryName;  // R
};

class CInstallerScripts {
 public:
  // The scripts go into baseFolder/P.
  CInstallerScripts(std::filesystem::path baseFolder, tagInstallerValues values, IToolPrompt& prompt);

  // False, told through the prompt, at the first script that cannot be written; the
  // scripts written before stay.
  bool Generate(const std::vector<tagServerInfo>& games);

  std::u16string GameScript(const tagServerInfo& game) const;
  std::u16string LobbyScript() const;
  std::u16string FullScript(const std::vector<tagServerInfo>& games) const;

 private:
  std::u16string LobbySetup(bool full) const;
  std::u16string LobbyTail() const;
  bool WriteScript(const std::u16string& text, const std::u16string& fileName, const std::u16string& failure);

  std::filesystem::path m_baseFolder;
  tagInstallerValues m_values;
  IToolPrompt& m_prompt;
};

}  // namespace brannock
