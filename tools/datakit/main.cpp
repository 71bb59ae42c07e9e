// Writes placeholder game data into a folder.
//   datakit [--only NAME]... [--pack [--password-file FILE]] [--scramble] [--prefix P] OUTDIR
//   datakit --list
// --pack moves each generator's files into OUTDIR/<name>.zip, its entries encrypted with
// the password read from FILE when one is given; --scramble scrambles the loose files with
// the engine's scrambling values. --prefix is how the engine names OUTDIR (default: OUTDIR
// is the program folder).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DataGenerator.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: datakit [--only NAME]... [--pack [--password-file FILE]] [--scramble] [--prefix P] OUTDIR\n"
               "       datakit --list\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> only;
  std::string out, passwordFile, prefix;
  bool pack = false, scramble = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--list") {
      for (const DataGenerator* g : RegisteredGenerators()) std::printf("%-12s %s\n", g->Name(), g->Description());
      return 0;
    }
    if ((a == "--only" || a == "--password-file" || a == "--prefix") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--only") only.push_back(v);
      if (a == "--password-file") passwordFile = v;
      if (a == "--prefix") prefix = v;
    } else if (a == "--pack") {
      pack = true;
    } else if (a == "--scramble") {
      scramble = true;
    } else if (!a.empty() && a[0] != '-' && out.empty()) {
      out = a;
    } else {
      return Usage();
    }
  }
  if (out.empty() || (pack && scramble) || (!passwordFile.empty() && !pack)) return Usage();
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';

  std::string password;
  if (!passwordFile.empty()) {
    std::ifstream in(passwordFile);
    if (!std::getline(in, password) || password.empty()) {
      std::fprintf(stderr, "datakit: no password in %s\n", passwordFile.c_str());
      return 1;
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
  }

  std::vector<const DataGenerator*> chosen;
  for (const std::string& name : only) {
    const DataGenerator* g = FindGenerator(name);
    if (g == nullptr) {
      std::fprintf(stderr, "datakit: no generator named %s (see --list)\n", name.c_str());
      return 1;
    }
    chosen.push_back(g);
  }
  if (chosen.empty()) chosen = RegisteredGenerators();

  for (const DataGenerator* g : chosen) {
    DataFolder folder(out, prefix);
    bool ok = g->Generate(folder);
    if (ok && pack) ok = folder.Pack(std::string(g->Name()) + ".zip", folder.Files(), password);
    if (ok && scramble) ok = folder.Scramble(folder.Files());
    if (!ok) {
      std::fprintf(stderr, "datakit: %s: %s\n", g->Name(), folder.Error().c_str());
      return 1;
    }
    std::printf("datakit: %s: %zu files\n", g->Name(), folder.Files().size());
  }
  return 0;
}
