/*
 * Drives one run from input to files as a row of gates: input check, game list, game check, then
 * the generators asked for. A gate that refuses shows a message and ends the run with false, and
 * both checks come before the first file is written. The installer scripts take values without
 * escaping, so a new value used there needs its rule here.
 */
#include "CScriptGenerator.h"

#include "CDatabaseScripts.h"
#include "CInstallerScripts.h"
#include "PlainNames.h"

namespace brannock {
namespace {

std::u16string Missing(std::u16string_view label) {
  return u"请输入\"" + std::u16string(label) + u"\"信息";
}

std::u16string Quoted(std::u16string_view what, std::u16string_view value) {
  return std::u16string(what) + u"\"" + std::u16string(value) + u"\"";
}

}  // namespace

// Turns on just the fields that CheckInput demands for the same two choices. The two must change
// together, or the page would ask for a value in an edit that takes no input.
tagEditableFields EditableFields(bool installer, bool serverInfo) {
  if (installer) return {true, true, true, serverInfo, true};
  if (serverInfo) return {false, true, true, true, false};
  return {false, false, false, false, false};
}

std::u16string CScriptGenerator::CheckInput(const tagCreateInput& in) {
  bool i = in.bInstaller, s = in.bServerInfo;
  if (i && in.strCompany.empty()) return Missing(u"公司名称");
  if ((i || s) && in.strPlatformName.empty()) return Missing(u"平台名称");
  if ((i || s) && in.strPlatformDomain.empty()) return Missing(u"平台域名");
  if (s && in.strServerAddr.empty()) return Missing(u"服务器地址");
  if (i && in.strRegistryName.empty()) return u"请输入\"注册表信息\"";
  if (!i) return {};
  // The installer scripts take these values as they stand.
  if (!IsFolderName(in.strPlatformName))
    return u"\"平台名称\"用作文件夹名和安装脚本的文字，不能含有 \\ / : * ? \" < > | ' { } 和控制字符";
  if (!IsScriptText(in.strCompany)) return u"\"公司名称\"不能含有 \" ' { } 和控制字符";
  if (!IsScriptText(in.strPlatformDomain)) return u"\"平台域名\"不能含有 \" ' { } 和控制字符";
  if (!IsPlainName(in.strRegistryName)) return u"\"注册表信息\"只能由字母、数字、下划线和汉字组成";
  return {};
}

std::u16string CScriptGenerator::CheckGames(const std::vector<tagServerInfo>& games, const tagCreateInput& in) {
  constexpr std::u16string_view kRule = u"不是合法的名称（只能由字母、数字、下划线和汉字组成），脚本没有生成";
  for (const tagServerInfo& game : games) {
    if (!IsPlainName(game.strGameName)) return Quoted(u"游戏列表中的游戏名称", game.strGameName) + std::u16string(kRule);
    if (in.bDatabase && !IsPlainName(game.strDataBaseName))
      return Quoted(u"游戏列表中的数据库名称", game.strDataBaseName) + std::u16string(kRule);
    if (in.bInstaller && !IsPlainName(game.strModuleName))
      return Quoted(u"游戏列表中的模块名称", game.strModuleName) + std::u16string(kRule);
    // The identifier is written as a bare number into the installer's PostMessage call, so other
    // text there would break the script's code.
    if (in.bInstaller && !IsDecimalNumber(game.strGameID))
      return Quoted(u"游戏列表中的游戏标识", game.strGameID) + u"不是数字，脚本没有生成";
  }
  return {};
}

CScriptGenerator::CScriptGenerator(std::filesystem::path workFolder, std::filesystem::path installerBase,
                                   IToolPrompt& prompt)
    : m_workFolder(std::move(workFolder)), m_installerBase(std::move(installerBase)), m_prompt(prompt) {}

bool CScriptGenerator::Run(const tagCreateInput& input) {
  if (std::u16string refusal = CheckInput(input); !refusal.empty()) {
    m_prompt.Message(refusal);
    return false;
  }
  // With neither kind of script chosen the run succeeds without reading the list, and Games()
  // keeps what an earlier run read.
  if (!input.bDatabase && !input.bInstaller) return true;
  if (!ReadGameList(m_workFolder, m_games, m_prompt)) {
    m_prompt.Message(u"游戏列表读取失败!");
    return false;
  }
  if (m_games.empty()) {
    m_prompt.Message(u"游戏列表读取成功,但是内容为空");
    return false;
  }
  if (std::u16string refusal = CheckGames(m_games, input); !refusal.empty()) {
    m_prompt.Message(refusal, {}, IToolPrompt::Icon::Error);
    return false;
  }
  if (input.bDatabase && !CDatabaseScripts(m_workFolder, m_prompt).Generate(m_games)) return false;
  if (input.bInstaller) {
    // The braces fill the members by position: platform name before company, unlike in
    // tagCreateInput. All four have the same type, so a swapped pair would still compile.
    tagInstallerValues values{input.strPlatformName, input.strCompany, input.strPlatformDomain, input.strRegistryName};
    if (!CInstallerScripts(m_installerBase, values, m_prompt).Generate(m_games)) return false;
  }
  return true;
}

}  // namespace brannock
