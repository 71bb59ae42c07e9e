/*
 * Adds each game's own database to the kit's install batch, drop script and SQL files. Generate
 * reads the two shared scripts into memory, checks the batch's markers, then handles one game at a
 * time: it inserts missing lines in memory and writes that game's copies of the templates straight
 * to disk. The two shared scripts are written last, so a failure among the copies leaves them
 * unchanged, though copies already made remain. Read and Write show the message for a failure, and
 * their callers just return false.
 */
#include "CDatabaseScripts.h"

#include <system_error>

#include "KitTextFile.h"
#include "text.h"

namespace brannock {
namespace {

constexpr std::u16string_view kCaption = u"数据库脚本生成错误";
constexpr std::u16string_view kBatchFile = u"脚本代码/一键安装.bat";
constexpr std::u16string_view kDropFile = u"脚本代码/数据库脚本/数据库删除.sql";
constexpr std::u16string_view kUserDbMarker = u"osql -E -i \"%rootPath%2_1_用户库脚本.sql\"";
constexpr std::u16string_view kLinkMarker = u"Rem 建连接服务和填充数据";
constexpr std::u16string_view kPauseMarker = u"pause";

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as it would match at every position and
// the loop would not end.
void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  for (std::size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::u16string Concat(std::initializer_list<std::u16string_view> parts) {
  std::u16string text;
  for (std::u16string_view part : parts) text += part;
  return text;
}

}  // namespace

const std::vector<std::u16string_view>& CDatabaseScripts::ProcedureNames() {
  // Each name serves twice: as a file to copy from the template folder and as an osql line in the
  // batch, in this order.
  static const std::vector<std::u16string_view> names = {u"标识登录", u"道具管理", u"道具配置", u"加载机器",
                                                         u"加载配置", u"加载消息", u"离开房间", u"列表描述",
                                                         u"列表配置", u"游戏记录", u"游戏写分"};
  return names;
}

bool InsertBeforeMarker(std::u16string& text, std::u16string_view marker, std::u16string_view lines) {
  std::size_t at = text.find(marker);
  if (at == std::u16string::npos) return false;
  std::size_t lineStart = 0;
  // At position 0 there is no earlier line break to look for, and at - 1 would wrap round to the
  // largest value.
  if (at > 0) {
    std::size_t lineBreak = text.rfind(u'\n', at - 1);
    lineStart = lineBreak == std::u16string::npos ? 0 : lineBreak + 1;
  }
  // Above an empty line that stands over the marker's line, so that line stays.
  if (lineStart >= 1 && (lineStart == 1 || text[lineStart - 2] == u'\n')) --lineStart;
  text.insert(lineStart, lines);
  return true;
}

bool ContainsLines(std::u16string_view text, std::u16string_view lines) {
  // The added line break lets the first line match too. Only whole lines count: "b" is not found
  // in "ab\n", and a last line without a line break after it does not match.
  std::u16string framed = Concat({u"\n", text});
  return framed.find(Concat({u"\n", lines, u"\n"})) != std::u16string::npos;
}

CDatabaseScripts::CDatabaseScripts(std::filesystem::path workFolder, IToolPrompt& prompt)
    : m_workFolder(std::move(workFolder)), m_prompt(prompt) {}

std::filesystem::path CDatabaseScripts::KitPath(std::u16string_view name) const {
  return m_workFolder / win32::Utf16ToUtf8(name);
}

bool CDatabaseScripts::Read(const std::filesystem::path& path, std::u16string& text) {
  if (ReadTextFile(path, text)) return true;
  m_prompt.Message(ShownPath(path) + u"读取失败!", kCaption, IToolPrompt::Icon::Error);
  return false;
}

bool CDatabaseScripts::Write(const std::u16string& text, const std::filesystem::path& path) {
  if (WriteTextFile(text, path)) return true;
  m_prompt.Message(u"无法创建文件 " + ShownPath(path), kCaption, IToolPrompt::Icon::Error);
  return false;
}

bool CDatabaseScripts::CopyTemplate(const std::filesystem::path& from, const std::filesystem::path& to,
                                    const std::u16string& database) {
  std::u16string text;
  if (!Read(from, text)) return false;
  ReplaceAll(text, kTemplateDatabase, database);
  return Write(text, to);
}

bool CDatabaseScripts::Generate(const std::vector<tagServerInfo>& games) {
  std::u16string bat, drop;
  if (!Read(KitPath(kBatchFile), bat) || !Read(KitPath(kDropFile), drop)) return false;
  // All markers are checked before anything is written; the insertions below rely on this and do
  // not look at InsertBeforeMarker's result.
  for (std::u16string_view marker : {kUserDbMarker, kLinkMarker, kPauseMarker}) {
    if (bat.find(marker) == std::u16string::npos) {
      m_prompt.Message(Concat({u"一键安装.bat 中找不到标记 \"", marker, u"\"，数据库脚本没有生成"}), kCaption,
                       IToolPrompt::Icon::Error);
      return false;
    }
  }

  int number = kFirstNumber;
  for (const tagServerInfo& game : games) {
    // Games in the shared database get no scripts and use up no number, so the numbers of the
    // others stay consecutive.
    if (game.strDataBaseName == kSharedDatabase) continue;
    const std::u16string& name = game.strGameName;
    const std::u16string& database = game.strDataBaseName;

    // A doubled percent sign comes out as one, leaving %rootPath% for the batch to expand when it
    // runs.
    std::u16string part1 = FormatString(u"osql -E -i \"%%rootPath%%1_%d_%s积分库脚本.sql\"", number, name.c_str());
    std::u16string part2 = FormatString(u"osql -E -i \"%%rootPath%%2_%d_%s积分库脚本.sql\"", number, name.c_str());
    std::u16string rootLine = FormatString(u"set rootPath=存储过程\\%s积分数据库\\", name.c_str());
    // A second run finds its lines already there.
    if (!ContainsLines(bat, part1)) InsertBeforeMarker(bat, kUserDbMarker, part1 + u"\n");
    if (!ContainsLines(bat, part2)) InsertBeforeMarker(bat, kLinkMarker, part2 + u"\n");
    if (!ContainsLines(bat, rootLine)) {
      // The set line changes %rootPath% for the osql lines under it, so the whole block is
      // inserted together, and the one set line stands for all of it when a later run looks.
      std::u16string block = rootLine + u"\n";
      for (std::u16string_view procedure : ProcedureNames())
        block += Concat({u"osql -E  -i \"%rootPath%", procedure, u".sql\"\n"});
      InsertBeforeMarker(bat, kPauseMarker, block + u"\n");
    }
    std::u16string dropLines = FormatString(
        u"IF EXISTS (SELECT name FROM master.dbo.sysdatabases WHERE name = N'%s')\nDROP DATABASE [%s]\nGO",
        database.c_str(), database.c_str());
    if (!ContainsLines(drop, dropLines)) drop += dropLines + u"\n\n";

    // The template numbered 5 is copied under the game's number: part 2 with number 7 turns 2_5_
    // into 2_7_ followed by the game's name, the same file name that part2 puts into the batch.
    for (int part = 1; part <= 2; ++part) {
      std::filesystem::path from = KitPath(FormatString(u"脚本代码/数据库脚本/%d_5_积分库脚本.sql", part));
      std::filesystem::path to =
          KitPath(FormatString(u"脚本代码/数据库脚本/%d_%d_%s积分库脚本.sql", part, number, name.c_str()));
      if (!CopyTemplate(from, to, database)) return false;
    }
    std::filesystem::path folder = KitPath(FormatString(u"脚本代码/存储过程/%s积分数据库", name.c_str()));
    std::error_code ignored;
    // A folder left by an earlier run is no error. If it could not be made, writing the first
    // procedure into it fails and is reported there.
    std::filesystem::create_directory(folder, ignored);
    for (std::u16string_view procedure : ProcedureNames()) {
      std::u16string file = Concat({procedure, u".sql"});
      if (!CopyTemplate(KitPath(Concat({u"脚本代码/存储过程/积分数据库/", file})), folder / win32::Utf16ToUtf8(file),
                        database))
        return false;
    }
    ++number;
  }
  // The drop script is written only after the batch was written successfully.
  return Write(bat, KitPath(kBatchFile)) && Write(drop, KitPath(kDropFile));
}

}  // namespace brannock
