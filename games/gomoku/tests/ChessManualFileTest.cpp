// The move-record file: the byte vector, round trips, and damaged files refused as a whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "ChessManualFile.h"

namespace {

// Three little-endian DWORDs, then three bytes a move. The DWORDs are the version (2), the number
// given to Encode (0x12345678) and the move count (2); the moves are x, y and colour. The size is
// thus 12 + 3 x count, here 18.
const std::vector<BYTE> kTwoMoves = {0x02, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0x02, 0x00,
                                     0x00, 0x00, 0x07, 0x07, 0x01, 0x07, 0x08, 0x02};

TEST(ChessManualFile, EncodesTheVectorAndReadsItBack) {
  const tagChessManual moves[] = {{7, 7, 1}, {7, 8, 2}};
  // Comparing with fixed bytes catches a change of byte order or field order that a round trip
  // would miss, since Encode and Decode could both change alike.
  EXPECT_EQ(ChessManualFile::Encode(moves, 2, 0x12345678), kTwoMoves);
  std::vector<tagChessManual> read;
  ASSERT_EQ(ChessManualFile::Decode(kTwoMoves, read), ChessManualFile::Status::Ok);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].cbXPos, 7);
  EXPECT_EQ(read[1].cbYPos, 8);
  EXPECT_EQ(read[1].cbColor, 2);
  // Five moves make 27 bytes.
  const tagChessManual five[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 1}, {4, 4, 2}, {5, 5, 1}};
  EXPECT_EQ(ChessManualFile::Encode(five, 5, 0).size(), 27u);
}

// The cases fix the order of the checks: a full 12-byte header, then the version, then the length
// of the body. A version 1 file with a short body must therefore report the version.
TEST(ChessManualFile, DamagedFilesAreRefusedInOrderAndChangeNothing) {
  using S = ChessManualFile::Status;
  // The vector is taken by value, so kTwoMoves stays intact for the other cases.
  auto with = [](std::vector<BYTE> b, std::size_t at, BYTE v) { b[at] = v; return b; };
  std::vector<BYTE> empty12 = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<BYTE> huge = kTwoMoves;  // count 0x7FFFFFFF: 3 x count must not overflow
  huge[8] = 0xFF, huge[9] = 0xFF, huge[10] = 0xFF, huge[11] = 0x7F;
  // Byte 11 is the top byte of the count, so 0x80 sets the sign bit and gives 0x80000002.
  std::vector<BYTE> negative = with(kTwoMoves, 11, 0x80);
  // The two stray bytes after count 0 matter because 2 / 3 is 0 in integer division: a check that
  // divides the body length would let them through.
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
    S status;
  } cases[] = {
      {"empty", {}, S::Format},
      {"eleven bytes", std::vector<BYTE>(kTwoMoves.begin(), kTwoMoves.begin() + 11), S::Format},
      {"version 1", with(kTwoMoves, 0, 1), S::Version},
      {"version 1 and short body", with(std::vector<BYTE>(kTwoMoves.begin(), kTwoMoves.begin() + 13), 0, 1), S::Version},
      {"truncated entry", std::vector<BYTE>(kTwoMoves.begin(), kTwoMoves.end() - 1), S::Length},
      {"extra byte", [] { auto b = kTwoMoves; b.push_back(0); return b; }(), S::Length},
      {"14 bytes with count 0", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, S::Length},
      {"huge count", huge, S::Length},
      {"negative count", negative, S::Length},
      {"12 bytes with count 0", empty12, S::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One move is put in beforehand, to show that a refused file leaves it alone and that a valid
    // empty record clears it.
    std::vector<tagChessManual> kept = {{1, 2, 1}};
    EXPECT_EQ(ChessManualFile::Decode(c.bytes, kept), c.status);
    if (c.status != S::Ok) {
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(kept[0].cbYPos, 2);
      EXPECT_NE(std::u16string(ChessManualFile::ErrorText(c.status)), u"");
    } else {
      EXPECT_TRUE(kept.empty());
    }
  }
  EXPECT_EQ(std::u16string(ChessManualFile::ErrorText(S::Format)), u"棋谱文件格式错误，棋谱打开失败！");
  EXPECT_EQ(std::u16string(ChessManualFile::ErrorText(S::Version)), u"棋谱文件版本错误，棋谱打开失败！");
  EXPECT_EQ(std::u16string(ChessManualFile::ErrorText(S::Length)), u"棋谱文件长度错误，棋谱打开失败！");
}

TEST(ChessManualFile, SavesAndLoadsFiles) {
  // mkdtemp writes the folder's name into this array, so it can't be a string literal.
  char pattern[] = "/tmp/gomoku-gbm-XXXXXX";
  std::string folder = ::mkdtemp(pattern);
  std::string path = folder + "/game.GBM";
  // Coordinates 0 and 14 exercise both edges of the board.
  const tagChessManual moves[] = {{0, 14, 1}, {7, 8, 2}, {14, 0, 1}};
  std::u16string error;
  ASSERT_TRUE(ChessManualFile::Save(path, moves, 3, 42, error));
  std::vector<tagChessManual> read;
  ASSERT_TRUE(ChessManualFile::Load(path, read, error)) << std::string(error.begin(), error.end());
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].cbYPos, 14);
  // A truncated file is refused with its message and the loaded moves stay.
  ::truncate(path.c_str(), 13);
  // Thirteen bytes leave the header whole and one byte of the nine that three moves need, so the
  // length check is the one that fails.
  EXPECT_FALSE(ChessManualFile::Load(path, read, error));
  EXPECT_EQ(error, u"棋谱文件长度错误，棋谱打开失败！");
  EXPECT_EQ(read.size(), 3u);
  EXPECT_FALSE(ChessManualFile::Load(folder + "/missing.GBM", read, error));
  EXPECT_EQ(error, u"无法打开文件，棋谱打开失败！");
  EXPECT_FALSE(ChessManualFile::Save(folder + "/no/such/folder.GBM", moves, 3, 0, error));
  EXPECT_EQ(error, u"无法创建文件，棋谱保存失败！");
  // The file goes first, because rmdir removes only an empty folder.
  std::remove(path.c_str());
  ::rmdir(folder.c_str());
}

}  // namespace
