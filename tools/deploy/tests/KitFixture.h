// A copy of the small template kit in a fresh folder, and the trees of files
// to compare with the expected ones.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "CScriptGenerator.h"
#include "TempFolder.h"

class KitTest : public TempFolderTest {
 public:
  static brannock::tagCreateInput Input() {
    brannock::tagCreateInput input;
    input.strCompany = u"Halvik网络";
    input.strPlatformName = u"Halvik游戏";
    input.strPlatformDomain = u"www.halvik.example";
    input.strServerAddr = u"127.0.0.1";
    input.strRegistryName = u"HalvikGame";
    return input;
  }

 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    std::filesystem::copy(Fixtures() / "kit", Kit(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(Out());
  }
  static std::filesystem::path Fixtures() { return BRANNOCK_FIXTURES; }
  std::filesystem::path Kit() const { return dir_ / "kit"; }
  std::filesystem::path Out() const { return dir_ / "out"; }
  std::filesystem::path Kit(const char* name) const { return Kit() / "脚本代码" / name; }

  // Relative path -> bytes of every file below the folder.
  static std::map<std::string, std::string> Tree(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(root)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), root).string()] = Slurp(entry.path());
    return files;
  }
  // The names of the files that differ (or exist on one side only).
  static std::string Differences(const std::map<std::string, std::string>& got,
                                 const std::map<std::string, std::string>& want) {
    std::string out;
    for (const auto& [name, bytes] : want) {
      auto it = got.find(name);
      if (it == got.end()) out += "missing " + name + "\n";
      else if (it->second != bytes) out += "differs " + name + "\n";
    }
    for (const auto& [name, bytes] : got)
      if (!want.count(name)) out += "extra " + name + "\n";
    return out;
  }
};
