/*
 * Builds Inno Setup scripts as text from four installer values and the game list, then writes them
 * into the platform's folder. The scripts are put together from shared blocks, so the games' and
 * the lobby's installers agree on look, file entries and wizard code. A lobby script is a head
 * that ends inside [Files] and a tail that starts at [Icons], which lets the full one slip the
 * games' file entries in between. Values go in without escaping, so they must be checked before
 * Generate runs.
 */
#include "CInstallerScripts.h"

#include <initializer_list>
#include <system_error>

#include "KitTextFile.h"
#include "text.h"

namespace brannock {
namespace {

constexpr std::u16string_view kCaption = u"脚本创建错误信息";

// Appends each part and ends the line.
class ScriptText {
 public:
  // Joins the parts with nothing between them; without parts it gives an empty line. The parts are
  // views copied before the call returns, so they may point at temporaries.
  ScriptText& Line(std::initializer_list<std::u16string_view> parts = {}) {
    for (std::u16string_view part : parts) m_text += part;
    m_text += u'\n';
    return *this;
  }
  ScriptText& Lines(std::initializer_list<std::u16string_view> lines) {
    for (std::u16string_view line : lines) Line({line});
    return *this;
  }
  ScriptText& Append(std::u16string_view text) {
    m_text += text;
    return *this;
  }
  const std::u16string& Text() const { return m_text; }

 private:
  std::u16string m_text;
};

void EnvironmentAndLook(ScriptText& s) {
  s.Lines({u";环境选项", u"DirExistsWarning=no", u"DisableFinishedPage=yes", u"AppendDefaultDirName=no",
           u"AppendDefaultGroupName=no", u"AlwaysUsePersonalGroup=yes", u""});
  // The script compiler resolves these relative paths from SourceDir, not from the script's own
  // folder, so both bitmaps come from 资源文件 next to 安装文件.
  s.Lines({u";界面选项", u"WizardImageFile=..\\资源文件\\WizardImage.bmp",
           u"WizardSmallImageFile=..\\资源文件\\WizardSmallImage.bmp", u""});
}

void Languages(ScriptText& s) {
  s.Lines({u"[Languages]", u"Name: \"chinese\"; MessagesFile: \"compiler:Default.isl\"", u""});
}

// Adds a game's entries to a [Files] section that is already open. Module name Ludo gives
// Ludo.exe, installed to {app}, and the folder Ludo with its subfolders, installed to {app}\Ludo\.
// GameScript and FullScript both use it, so a game brings the same files either way.
void GameFiles(ScriptText& s, const tagServerInfo& game) {
  const std::u16string& m = game.strModuleName;
  s.Line({u";", game.strGameName});
  s.Line({u"Source: \"", m, u".exe\"; DestDir: \"{app}\"; Flags: igNoreversion"});
  s.Line({u"Source: \"", m, u"\\*\"; DestDir: \"{app}\\", m, u"\\\"; Flags: igNoreversion recursesubdirs createallsubdirs"});
}

// The wizard's small picture covers its whole top panel, with the page texts on it.
void PictureStretch(ScriptText& s) {
  // The wizard's own two labels are windowed controls that would cover the picture with their
  // background, so transparent TLabel copies take over their place and font and the originals are
  // hidden. Setup goes on setting the captions of the originals, which is why CurPageChanged
  // carries both texts over on each page; without it the copies would stay blank.
  s.Lines({u"var",
           u"  PageTitle, PageDescription: TLabel;",
           u"",
           u"function CopyLabel(Source: TNewStaticText): TLabel;",
           u"begin",
           u"  Result := TLabel.Create(WizardForm.MainPanel);",
           u"  Result.Parent := WizardForm.MainPanel;",
           u"  Result.Transparent := True;",
           u"  Result.SetBounds(Source.Left, Source.Top, Source.Width, Source.Height);",
           u"  Result.Font.Assign(Source.Font);",
           u"  Result.BringToFront;",
           u"end;",
           u"",
           u"procedure InitializeWizard();",
           u"begin",
           u"  PageTitle := CopyLabel(WizardForm.PageNameLabel);",
           u"  PageDescription := CopyLabel(WizardForm.PageDescriptionLabel);",
           u"  WizardForm.WizardSmallBitmapImage.SetBounds(0, 0, WizardForm.MainPanel.Width, WizardForm.MainPanel.Height);",
           u"  WizardForm.WizardSmallBitmapImage.Stretch := True;",
           u"  WizardForm.PageNameLabel.Visible := False;",
           u"  WizardForm.PageDescriptionLabel.Visible := False;",
           u"end;",
           u"",
           u"procedure CurPageChanged(CurPageID: Integer);",
           u"begin",
           u"  PageTitle.Caption := WizardForm.PageNameLabel.Caption;",
           u"  PageDescription.Caption := WizardForm.PageDescriptionLabel.Caption;",
           u"end;",
           u""});
}

void MessageBoxImport(ScriptText& s) {
  s.Lines({u"function MessageBox(hWnd: Integer; lpText, lpCaption: AnsiString; uType: Cardinal): Integer;",
           u"external 'MessageBoxA@user32.dll stdcall';", u""});
}

}  // namespace

CInstallerScripts::CInstallerScripts(std::filesystem::path baseFolder, tagInstallerValues values, IToolPrompt& prompt)
    : m_baseFolder(std::move(baseFolder)), m_values(std::move(values)), m_prompt(prompt) {}

// Builds an add-on to the lobby: no icons and no uninstaller. Ambrel.exe is started at the end but
// not shipped here, so it has to be in the target folder already.
std::u16string CInstallerScripts::GameScript(const tagServerInfo& game) const {
  const tagInstallerValues& v = m_values;
  ScriptText s;
  s.Lines({u";", u";", u";安装包脚本", u";", u";", u""});
  s.Lines({u"[Setup]", u";公司信息"});
  s.Line({u"AppName=", game.strGameName}).Line({u"AppVerName=", v.strPlatformName});
  s.Line({u"AppPublisher=", v.strCompany}).Line({u"AppCopyright=", v.strCompany});
  s.Line({u"AppPublisherURL=", v.strDomain}).Line({u"AppId=", v.strDomain}).Line();
  s.Lines({u";版本信息", u"VersionInfoVersion=6.0.1.0"});
  s.Line({u"VersionInfoDescription=\"", game.strGameName, u"游戏安装包\""}).Line();
  // SourceDir counts from the script's folder, baseFolder/P, and OutputDir counts from SourceDir.
  // Both climb one level, so sources come from baseFolder/安装文件 and the compiled installer lands in
  // baseFolder/安装程序. The order of the two lines has no effect.
  s.Lines({u";输出配置", u"SourceDir=..\\安装文件", u"OutputDir=..\\安装程序"});
  s.Line({u"OutputBaseFilename=", game.strModuleName}).Line();
  s.Lines({u";编译选项", u"Compression=zip/9", u"SolidCompression=yes", u""});
  EnvironmentAndLook(s);
  s.Lines({u";卸载选项", u"Uninstallable=no", u"UninstallLogMode=append", u""});
  s.Lines({u";安装目录", u"UsePreviousAppDir=no", u"", u"DisableDirPage=yes", u"DisableProgramGroupPage= yes"});
  s.Line({u"DefaultDirName={reg:HKCU\\Software\\", v.strRegistryName, u"\\Plaza,Path}"}).Line();
  Languages(s);
  s.Line({u"[Files]"});
  GameFiles(s, game);
  s.Line();
  std::u16string dashes(48, u'-');
  s.Line({u";", dashes}).Line({u";需要在安装结束后运行的程序"}).Line({u";", dashes});
  s.Lines({u"[Run]", u"Filename: \"{app}\\Ambrel.exe\"; Flags: nowait postinstall skipifsilent runascurrentuser", u""});
  s.Line({u"[Code]"});
  PictureStretch(s);
  MessageBoxImport(s);
  // Tells a running lobby that the game was installed.
  s.Lines({u"procedure CurStepChanged(CurStep: TSetupStep);", u"var", u"  Lobby: HWND;", u"begin",
           u"  if CurStep = ssDone then", u"  begin"});
  s.Line({u"    Lobby := FindWindowByClassName('", v.strRegistryName, u"Plaza');"});
  s.Line({u"    if Lobby <> 0 then"});
  // The identifier becomes the message's first parameter as a bare Pascal number, so it must be
  // decimal digits: 122 gives PostMessage(Lobby, 1124, 122, 0). Posting does not wait for the
  // lobby, so Setup can end at once.
  s.Line({u"      PostMessage(Lobby, 1124, ", game.strGameID, u", 0);"});
  s.Lines({u"  end;", u"end;"});
  return s.Text();
}

// Writes the head of both lobby scripts and stops inside [Files], so a caller may add file entries
// before LobbyTail opens the next section. The flag changes the title comment, one empty line and
// the output name; the lobby's own file entries are the same.
std::u16string CInstallerScripts::LobbySetup(bool full) const {
  const tagInstallerValues& v = m_values;
  ScriptText s;
  s.Lines({u";", u";", u";", full ? u";完整大厅安装包脚本" : u";简装大厅安装包脚本", u";", u";", u""});
  s.Line({u"[Setup]"});
  if (!full) s.Line();
  s.Line({u";公司信息"});
  s.Line({u"AppName=", v.strPlatformName}).Line({u"AppVerName=", v.strPlatformName});
  s.Line({u"AppPublisher=", v.strCompany}).Line({u"AppCopyright=", v.strCompany, u"保留所有权利"});
  s.Line({u"AppPublisherURL=http://", v.strDomain}).Line();
  s.Lines({u";版本信息", u"VersionInfoVersion=6.6.0.3"});
  s.Line({u"VersionInfoDescription=\"", v.strPlatformName, u"\""}).Line();
  s.Lines({u";输出配置", u"OutputDir=..\\安装程序", u"SourceDir=..\\安装文件"});
  s.Line({u"OutputBaseFilename=", full ? u"VoskGameFull" : u"Plaza"}).Line();
  s.Lines({u";编译选项", u"Compression=zip/9", u"SolidCompression=no", u""});
  EnvironmentAndLook(s);
  s.Lines({u";卸载选项", u"Uninstallable=yes", u"UninstallLogMode=append"});
  s.Line({u"UninstallDisplayName=", v.strPlatformName}).Line();
  s.Line({u";安装目录"}).Line({u"DefaultDirName={pf}\\", v.strRegistryName});
  s.Line({u"DefaultGroupName=", v.strPlatformName}).Line();
  Languages(s);
  s.Line({u"[Files]"});
  s.Lines({u";系统文件", u"Source: \"系统文件\\*.dll\"; DestDir: \"{app}\"; Flags: igNoreversion"});
  s.Lines({u";游戏大厅", u"Source: \"Ambrel.exe\"; DestDir: \"{app}\"; Flags: igNoreversion"});
  for (std::u16string_view library : {u"Ulmarch", u"VoskSocket", u"Mirreth", u"Sevrin", u"DownLoad"})
    s.Line({u"Source: \"", library, u".dll\"; DestDir: \"{app}\"; Flags: igNoreversion"});
  s.Line({u"Source: \"ServerInfo.ini\"; DestDir: \"{app}\"; Flags: igNoreversion"});
  s.Lines({u";动态表情", u"Source: \"动态表情\\Expression.ocx\"; DestDir: \"{sys}\"; Flags: restartreplace sharedfile regserver",
           u"Source: \"动态表情\\表情\\*\"; DestDir: \"{app}\\表情\\\"; Flags: igNoreversion recursesubdirs createallsubdirs"});
  s.Lines({u";动画", u"Source: \"动画\\*\"; DestDir: \"{app}\\动画\\\"; Flags: igNoreversion recursesubdirs createallsubdirs"});
  s.Lines({u";公共资源",
           u"Source: \"公共资源\\*\"; DestDir: \"{app}\\公共资源\\\"; Flags: igNoreversion recursesubdirs createallsubdirs"});
  s.Line();
  return s.Text();
}

std::u16string CInstallerScripts::LobbyTail() const {
  const tagInstallerValues& v = m_values;
  const std::u16string& p = v.strPlatformName;
  std::u16string lobbyClass = v.strRegistryName + u"Plaza";
  ScriptText s;
  s.Line({u"[Icons]"});
  s.Line({u"Name: \"{group}\\", p, u"\"; Filename: \"{app}\\Ambrel.exe\""});
  s.Line({u"Name: \"{userdesktop}\\", p, u"\"; Filename: \"{app}\\Ambrel.exe\""});
  s.Line({u"Name: \"{group}\\卸载", p, u"\"; Filename: \"{uninstallexe}\""}).Line();
  s.Line({u"[Run]"});
  s.Line({u"Filename: \"{app}\\Ambrel.exe\"; Description: \"{cm:LaunchProgram,", p,
          u"}\"; Flags: nowait postinstall skipifsilent   runascurrentuser"}).Line();
  s.Lines({u"[Registry]", u";服务器项"});
  // deletevalue removes an older InstallPath first, so createvalueifdoesntexist then finds none
  // and writes the folder of this installation. uninsdeletevalue takes the value away on
  // uninstalling.
  s.Line({u"Root: HKCU; Subkey: \"Software\\", v.strRegistryName,
          u"\\Ambrel\"; ValueType: string; ValueName: \"InstallPath\"; ValueData: \"{app}\"; "
          u"Flags: deletevalue createvalueifdoesntexist uninsdeletevalue"}).Line();
  s.Line({u"[Code]"});
  PictureStretch(s);
  MessageBoxImport(s);
  // A running lobby is asked to quit, and the installation waits until it is gone.
  s.Lines({u"function InitializeSetup(): Boolean;", u"var", u"  Waited: Integer;", u"begin", u"  Result := True;"});
  s.Line({u"  if FindWindowByClassName('", lobbyClass, u"') = 0 then"}).Line({u"    Exit;"});
  // 33 is MB_OKCANCEL plus MB_ICONQUESTION (1 + 32) and 1 is IDOK. Another answer makes Result
  // False, which ends Setup before files are installed.
  s.Line({u"  if MessageBox(0, '安装程序发现您的游戏大厅程序正在使用，点击 [ 确定 ] 按钮，安装程序将自动关闭你的游戏大厅！', '",
          p, u"安装程序：', 33) <> 1 then"});
  s.Lines({u"  begin", u"    Result := False;", u"    Exit;", u"  end;"});
  // 18 is WM_QUIT. PostMessage returns before the lobby has ended, when its files may still be in
  // use, hence the polling: steps of 50 ms up to 5000, so at most 100 rounds or about five
  // seconds. If the window is still there after that, Setup stops with the second message.
  s.Line({u"  PostMessage(FindWindowByClassName('", lobbyClass, u"'), 18, 0, 0);"});
  s.Lines({u"  Waited := 0;", u"  repeat", u"    Sleep(50);", u"    Waited := Waited + 50;"});
  s.Line({u"  until (FindWindowByClassName('", lobbyClass, u"') = 0) or (Waited >= 5000);"});
  s.Line({u"  if FindWindowByClassName('", lobbyClass, u"') <> 0 then"});
  s.Line({u"  begin"});
  s.Line({u"    MessageBox(0, '游戏大厅程序没有关闭，请关闭后再安装。', '", p, u"安装程序：', 48);"});
  s.Lines({u"    Result := False;", u"  end;", u"end;"});
  return s.Text();
}

std::u16string CInstallerScripts::LobbyScript() const { return LobbySetup(false) + LobbyTail(); }

// The games' entries must come after LobbySetup, which leaves [Files] open, and before LobbyTail,
// which starts [Icons]; elsewhere they would fall into the wrong section.
std::u16string CInstallerScripts::FullScript(const std::vector<tagServerInfo>& games) const {
  ScriptText s;
  s.Append(LobbySetup(true));
  for (const tagServerInfo& game : games) {
    GameFiles(s, game);
    s.Line();
  }
  s.Line();
  s.Append(LobbyTail());
  return s.Text();
}

bool CInstallerScripts::WriteScript(const std::u16string& text, const std::u16string& fileName,
                                    const std::u16string& failure) {
  if (WriteTextFile(text, m_baseFolder / win32::Utf16ToUtf8(m_values.strPlatformName) / win32::Utf16ToUtf8(fileName)))
    return true;
  m_prompt.Message(failure, kCaption, IToolPrompt::Icon::Error);
  return false;
}

bool CInstallerScripts::Generate(const std::vector<tagServerInfo>& games) {
  const std::u16string& p = m_values.strPlatformName;
  std::error_code ignored;
  // A folder that exists already is no error. A real failure is not told here but by the first
  // script that cannot be written. Only the last level is created, so baseFolder has to exist.
  std::filesystem::create_directory(m_baseFolder / win32::Utf16ToUtf8(p), ignored);
  for (const tagServerInfo& game : games)
    if (!WriteScript(GameScript(game), u"Vosk" + game.strGameName + u".iss", game.strGameName + u"脚本创建失败!"))
      return false;
  return WriteScript(LobbyScript(), p + u".iss", u"大厅脚本创建失败!") &&
         WriteScript(FullScript(games), p + u"-all.iss", u"全部游戏安装包脚本创建失败!");
}

}  // namespace brannock
