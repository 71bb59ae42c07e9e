/*
 * Runs the script generation from the program's arguments. One scan looks for the generate option
 * and so chooses the mode; a second pass fills the input record and the kit path. Only after all
 * arguments are accepted is the folder checked and the generator run, with its messages going to
 * the error stream.
 */
#include "CommandLineMode.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "CScriptGenerator.h"
#include "text.h"

namespace brannock {
namespace {

constexpr const char* kUsage =
    "usage: Brannock --generate KIT [--company TEXT] [--platform TEXT] [--domain TEXT]\n"
    "                [--server-address TEXT] [--registry TEXT]\n"
    "                [--no-database] [--no-installer] [--no-serverinfo]\n"
    "  Completes the database scripts of the kit folder KIT and writes the installer\n"
    "  scripts into the folder named after the platform, below the current folder.\n";

class StderrPrompt : public IToolPrompt {
 public:
  void Message(std::u16string_view text, std::u16string_view caption, Icon) override {
    std::string line = caption.empty() ? "Brannock" : win32::Utf16ToUtf8(caption);
    std::fprintf(stderr, "%s: %s\n", line.c_str(), win32::Utf16ToUtf8(text).c_str());
  }
  Answer Confirm(std::u16string_view text, std::u16string_view caption) override {
    Message(text, caption, Icon::None);
    // Nobody is there to answer, so the question is printed like a message and then declined.
    return Answer::Cancel;
  }
};

}  // namespace

bool IsCommandLineMode(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], kGenerateOption) == 0) return true;
  return false;
}

int RunCommandLineMode(int argc, char** argv) {
  tagCreateInput input;
  std::string kit;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the option's text and moves i past it, so the loop does not read
    // it as an option. It is taken even when it starts with dashes: "--company --no-database" sets
    // the company to "--no-database".
    auto value = [&](std::u16string& field) {
      if (i + 1 >= argc) return false;
      field = win32::Utf8ToUtf16(argv[++i]);
      return true;
    };
    bool ok = true;
    // A second --generate, or one with nothing after it, matches none of the branches below and
    // ends as a usage error.
    if (arg == kGenerateOption && i + 1 < argc && kit.empty()) kit = argv[++i];
    else if (arg == "--company") ok = value(input.strCompany);
    else if (arg == "--platform") ok = value(input.strPlatformName);
    else if (arg == "--domain") ok = value(input.strPlatformDomain);
    else if (arg == "--server-address") ok = value(input.strServerAddr);
    else if (arg == "--registry") ok = value(input.strRegistryName);
    else if (arg == "--no-database") input.bDatabase = false;
    else if (arg == "--no-installer") input.bInstaller = false;
    else if (arg == "--no-serverinfo") input.bServerInfo = false;
    else ok = false;
    if (!ok) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // An empty text given as KIT passes the loop and is refused here.
  if (kit.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(kit, error)) {
    std::fprintf(stderr, "Brannock: %s is not a folder\n", kit.c_str());
    return 1;
  }
  StderrPrompt prompt;
  CScriptGenerator generator(kit, std::filesystem::current_path(error), prompt);
  return generator.Run(input) ? 0 : 1;
}

}  // namespace brannock
