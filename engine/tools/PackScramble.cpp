// Scrambles game data files with the engine's scrambling values, or undoes it.
//   PackScramble scramble|descramble <input> <output>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "PackScramble.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "scramble") != 0 && std::strcmp(argv[1], "descramble") != 0)) {
    std::fprintf(stderr, "usage: %s scramble|descramble <input> <output>\n", argv[0]);
    // 2 means wrong usage; 1 means that a file could not be read or written, or was too large.
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The scrambling functions take a DWORD length, and a larger size would be cut and leave the
  // tail unchanged.
  if (data.size() > std::numeric_limits<DWORD>::max()) {
    std::fprintf(stderr, "%s is too large\n", argv[2]);
    return 1;
  }
  if (argv[1][0] == 's')
    ScrambleFileData(data.data(), DWORD(data.size()));
  else
    DescrambleFileData(data.data(), DWORD(data.size()));
  // Opened only after the whole input is in memory, so both paths may name the same file.
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  // Pushes out buffered bytes, so a full disk is reported.
  if (!out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
