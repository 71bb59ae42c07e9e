// Zip pack reader, traditional zip decryption, file scrambling, name rules and
// folder search: the parts of the engine's file access that stand alone.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "PackFolderSearch.h"
#include "PackPaths.h"
#include "PackScramble.h"
#include "PackTestKit.h"
#include "ZipPackReader.h"

using packtest::Entry;
using packtest::TempFolder;

namespace {

// Made by an independent zip program: "Sec.txt" encrypted with "Halvik",
// deflated, sizes in a data descriptor (check byte from the entry's time).
const unsigned char kForeignEncryptedPack[] = {
  0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x09, 0x00, 0x08, 0x00, 0x0d, 0x25,
  0x93, 0x5d, 0x45, 0xfc, 0x5c, 0x26, 0x24, 0x00, 0x00, 0x00, 0x35, 0x00,
  0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x53, 0x65, 0x63, 0x2e, 0x74, 0x78,
  0x74, 0x82, 0x00, 0xe9, 0xc5, 0x77, 0xe3, 0xdf, 0x61, 0xcc, 0xae, 0x43,
  0xbd, 0xdf, 0xdc, 0x90, 0x08, 0x83, 0xc1, 0xad, 0x6a, 0x20, 0x46, 0xf4,
  0x30, 0xc2, 0xcf, 0x50, 0x64, 0xc2, 0x78, 0x0a, 0x48, 0xd8, 0x9b, 0xaa,
  0xa4, 0x50, 0x4b, 0x07, 0x08, 0x45, 0xfc, 0x5c, 0x26, 0x24, 0x00, 0x00,
  0x00, 0x35, 0x00, 0x00, 0x00, 0x50, 0x4b, 0x01, 0x02, 0x1e, 0x03, 0x14,
  0x00, 0x09, 0x00, 0x08, 0x00, 0x0d, 0x25, 0x93, 0x5d, 0x45, 0xfc, 0x5c,
  0x26, 0x24, 0x00, 0x00, 0x00, 0x35, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xa4, 0x81, 0x00,
  0x00, 0x00, 0x00, 0x53, 0x65, 0x63, 0x2e, 0x74, 0x78, 0x74, 0x50, 0x4b,
  0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x35, 0x00,
  0x00, 0x00, 0x59, 0x00, 0x00, 0x00, 0x00, 0x00
};
// The exact plain text of the pack above; a comparison with it covers decryption and inflation
// together.
const char kForeignText[] = "Pack secret text, pack secret text, pack secret text.";

// Locate makes an entry current and ReadCurrent reads that one, so the order matters. The two
// markers keep a missing entry and a failed read apart from an empty entry, which gives "".
// `error` is not cleared here, so a caller that tests it for emptiness clears it first.
std::string ReadEntry(CZipPackReader& reader, const std::string& key, const std::string& password,
                      std::string* error) {
  std::vector<BYTE> out;
  if (!reader.Locate(key)) return "<missing>";
  if (!reader.ReadCurrent(password, out, error)) return "<failed>";
  return std::string(out.begin(), out.end());
}

}  // namespace

TEST(ZipPackReader, FindsEntriesByCompareKeyAndReadsThem) {
  TempFolder dir;
  std::string big(100000, 'x');
  // Every seventh byte becomes a letter that depends on its position: 'a' at 0, 'h' at 7, 'o' at
  // 14. The pattern repeats after 182 bytes, so it compresses well, while lost or shifted data
  // would still be likely to show.
  for (size_t i = 0; i < big.size(); i += 7) big[i] = char('a' + i % 26);
  std::string pack = (dir.path() / "a.zip").string();
  ASSERT_TRUE(packtest::WriteZip(pack, {{"Images/BG.png", "background"},
                                        {"data/Stored.bin", "stored bytes", "", true},
                                        {"big.dat", big},
                                        {"empty.txt", ""}}));
  CZipPackReader reader;
  ASSERT_TRUE(reader.Open(pack));
  // Keys are upper case with backslashes and come in the order the entries were written, not
  // sorted.
  EXPECT_EQ(reader.EntryKeys(),
            (std::vector<std::string>{"IMAGES\\BG.PNG", "DATA\\STORED.BIN", "BIG.DAT", "EMPTY.TXT"}));
  std::string error;
  EXPECT_EQ(ReadEntry(reader, "IMAGES\\BG.PNG", "", &error), "background");
  EXPECT_EQ(ReadEntry(reader, "DATA\\STORED.BIN", "", &error), "stored bytes");
  EXPECT_EQ(ReadEntry(reader, "BIG.DAT", "", &error), big);
  // An empty entry is a successful read of nothing, not a failure.
  EXPECT_EQ(ReadEntry(reader, "EMPTY.TXT", "", &error), "");
  // the key is compared as given: callers normalise
  EXPECT_EQ(ReadEntry(reader, "images\\bg.png", "", &error), "<missing>");
  EXPECT_EQ(ReadEntry(reader, "IMAGES/BG.PNG", "", &error), "<missing>");
}

TEST(ZipPackReader, EncryptedEntriesNeedTheRightPassword) {
  TempFolder dir;
  std::string pack = (dir.path() / "enc.zip").string();
  std::string text(5000, '\0');
  // Byte i gets the value i modulo 256, so byte 256 is 0 again. The text holds each byte value,
  // zeros included, and would show any step that treats it as a C string.
  std::iota(text.begin(), text.end(), 0);
  ASSERT_TRUE(packtest::WriteZip(pack, {{"Secret/Deflated.bin", text, "pa55word"},
                                        {"Secret/Stored.bin", "plain once decrypted", "pa55word", true}}));
  CZipPackReader reader;
  ASSERT_TRUE(reader.Open(pack));
  std::string error;
  EXPECT_EQ(ReadEntry(reader, "SECRET\\DEFLATED.BIN", "pa55word", &error), text) << error;
  EXPECT_EQ(ReadEntry(reader, "SECRET\\STORED.BIN", "pa55word", &error), "plain once decrypted")
      << error;
  // A near miss in the last letter's case, an unrelated password and none at all. The header of
  // traditional zip encryption lets a reader check very little, so some wrong passwords pass it by
  // chance and the contents have to be checked as well.
  for (const char* wrong : {"pa55worD", "x", ""}) {
    // Cleared so that a message found below must come from this read and not from an earlier one.
    error.clear();
    EXPECT_EQ(ReadEntry(reader, "SECRET\\DEFLATED.BIN", wrong, &error), "<failed>") << wrong;
    EXPECT_FALSE(error.empty());
    // A stored entry has no compressed stream that could break on wrong bytes, so the refusal has
    // to come from another check.
    EXPECT_EQ(ReadEntry(reader, "SECRET\\STORED.BIN", wrong, &error), "<failed>") << wrong;
  }
  EXPECT_EQ(ReadEntry(reader, "SECRET\\STORED.BIN", "", &error), "<failed>");
  // With no password given, the message has to say that one is needed.
  EXPECT_NE(error.find("password"), std::string::npos);
}

TEST(ZipPackReader, ReadsAnEncryptedPackOfAnotherZipProgram) {
  TempFolder dir;
  std::string pack = (dir.path() / "foreign.zip").string();
  // The temporary stream closes at the end of the statement, so the pack is complete before Open.
  // The array's size is used because the data contains zero bytes.
  std::ofstream(pack, std::ios::binary)
      .write(reinterpret_cast<const char*>(kForeignEncryptedPack), sizeof(kForeignEncryptedPack));
  CZipPackReader reader;
  ASSERT_TRUE(reader.Open(pack));
  std::string error;
  EXPECT_EQ(ReadEntry(reader, "SEC.TXT", "Halvik", &error), kForeignText) << error;
  // Differs from the right password in the case of one letter: names are folded to upper case,
  // passwords are not.
  EXPECT_EQ(ReadEntry(reader, "SEC.TXT", "halvik", &error), "<failed>");
}

TEST(ZipPackReader, DamagedPacksAreRefused) {
  TempFolder dir;
  std::string pack = (dir.path() / "d.zip").string();
  // One reader serves all the packs below, so Open also has to work after a failed Open and after
  // another pack.
  CZipPackReader reader;
  EXPECT_FALSE(reader.Open(pack));  // missing
  packtest::WriteFile(pack, "this is not a zip archive at all, just text");
  EXPECT_FALSE(reader.Open(pack));

  // one changed byte in the stored data: the CRC check refuses it
  ASSERT_TRUE(packtest::WriteZip(pack, {{"a.txt", "abcdefghijklmnop", "", true}}));
  std::string bytes;
  {
    // The inner scope closes this stream before the same file is written again.
    std::ifstream in(pack, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The entry is stored uncompressed, so its text can be found as it is in the pack's bytes.
  size_t at = bytes.find("abcdefghijklmnop");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] = 'X';
  packtest::WriteFile(pack, bytes);
  // The directory is undamaged, so the pack opens; the changed byte comes to light when the entry
  // is read.
  ASSERT_TRUE(reader.Open(pack));
  std::string error;
  EXPECT_EQ(ReadEntry(reader, "A.TXT", "", &error), "<failed>");
  EXPECT_NE(error.find("CRC"), std::string::npos) << error;

  // a directory claiming sizes the data cannot hold is refused before allocating
  struct Patch {
    // By the zip format, offset 24 of this record holds the uncompressed size and offset 20 the
    // compressed size.
    size_t offset;  // in the central directory record
    const char* reason;
  } patches[] = {{24, "impossible size"}, {20, "larger than the pack"}};
  for (const Patch& p : patches) {
    // Written anew for each patch, so that one bad size is tested at a time.
    ASSERT_TRUE(packtest::WriteZip(pack, {{"b.txt", std::string(200, 'b')}}));
    std::ifstream in(pack, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    in.close();
    // The signature that begins a central directory record.
    size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // Little-endian for 0x7FFFFFF0, close to 2 GB for an entry of 200 bytes. Exactly four bytes
    // are replaced, so later offsets stay valid. None of them is zero, which would end the literal
    // early.
    bytes.replace(central + p.offset, 4, "\xF0\xFF\xFF\x7F");
    packtest::WriteFile(pack, bytes);
    ASSERT_TRUE(reader.Open(pack));
    EXPECT_EQ(ReadEntry(reader, "B.TXT", "", &error), "<failed>");
    EXPECT_NE(error.find(p.reason), std::string::npos) << error;
  }
}

TEST(FileScramble, FixedVectorsOfOurValues) {
  // 10 bytes: two words keyed, all ten substituted; 3 bytes: only substituted
  std::vector<BYTE> ten(10);
  std::iota(ten.begin(), ten.end(), 0);
  EXPECT_EQ(DescrambleFileData(ten.data(), 10), 10u);
  // Fixed results, because a round trip would still pass if the table or the keying changed in
  // both directions at once, while files scrambled earlier would no longer read.
  EXPECT_EQ(ten, (std::vector<BYTE>{0x81, 0xDA, 0xA5, 0xB1, 0x0A, 0x43, 0x21, 0x08, 0x76, 0x6C}));
  std::vector<BYTE> three{1, 2, 3};
  DescrambleFileData(three.data(), 3);
  EXPECT_EQ(three, (std::vector<BYTE>{0x47, 0x80, 0x58}));
  const tagScrambleSettings& s = DefaultScrambleSettings();
  // Marks each value the table yields. If one appeared twice, another would be missing, and two
  // different bytes would scramble to the same one with no way back.
  std::vector<bool> seen(256);
  for (BYTE b : s.cbSubstitution) seen[b] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256) << "table must be a permutation";
}

TEST(FileScramble, RoundTripsAndKeysOnlyTheLow16BitsOfTheWordCount) {
  // The lengths cover no data, less than one word, exactly one word, words with bytes left over,
  // and 262148 bytes, which is 65537 words. For length 0 data() may be null, so neither function
  // may touch it.
  for (DWORD length : {0u, 1u, 3u, 4u, 10u, 4097u, 262148u}) {
    std::vector<BYTE> plain(length);
    // The factor is odd, so the values run through all 256 bytes before they repeat: 11, 48, 85
    // and so on.
    for (DWORD i = 0; i < length; ++i) plain[i] = BYTE(i * 37 + 11);
    std::vector<BYTE> data = plain;
    EXPECT_EQ(ScrambleFileData(data.data(), length), length);
    // No difference is asked of shorter data; with length 0 there is nothing that could change.
    if (length >= 4) {
      EXPECT_NE(data, plain);
    }
    DescrambleFileData(data.data(), length);
    EXPECT_EQ(data, plain) << length;
  }
  // 65,537 words: only the first is keyed, the rest only substituted
  std::vector<BYTE> data(262148, 0x42);
  DescrambleFileData(data.data(), DWORD(data.size()));
  BYTE substituted = DefaultScrambleSettings().cbSubstitution[0x42];
  // Asks for a difference somewhere in the word and not in each byte, since keying may leave a
  // single byte as it was.
  EXPECT_FALSE(std::all_of(data.begin(), data.begin() + 4, [&](BYTE b) { return b == substituted; }));
  EXPECT_TRUE(std::all_of(data.begin() + 4, data.end(), [&](BYTE b) { return b == substituted; }));
}

TEST(PackPaths, EntryKeysAbsoluteNamesAndWildcards) {
  EXPECT_EQ(CPackPaths::PackEntryKey("Images/bg.Png"), "IMAGES\\BG.PNG");
  // The byte 0x61 becomes 0x41, while 0xD7 lies outside ASCII and stays. A multi-byte character is
  // therefore not taken as a unit, and a trailing byte in the letter range changes.
  EXPECT_EQ(CPackPaths::UpperAscii("\xD7\x61z"), "\xD7\x41Z");  // bytes only
  for (auto [name, absolute] : std::vector<std::pair<const char*, bool>>{
           {"c:\\data\\bg.png", true}, {"\\x", true}, {"/x", true}, {"x:", true},
           {"images\\bg.png", false}, {"", false}, {"a", false}})
    EXPECT_EQ(CPackPaths::IsAbsoluteName(name), absolute) << name;
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "anything", true},      {"*", "", true},           {"shot???.bmp", "SHOT007.BMP", true},
      {"shot???.bmp", "shot07.bmp", false}, {"*.png", "a.PNG", true}, {"*.png", "a.png.bak", false},
      {"a*b*c", "aXXbYYc", true},   {"a*b*c", "aXXbYY", false}, {"*.*", "noDot", true},
      {"?", "", false},             {"data", "DATA", true},    {"*x", "xxx", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPackPaths::MatchWildcard(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(PackPaths, ResolvesMixedCaseOnDiskInsideTheProgramFolder) {
  TempFolder dir;
  packtest::WriteFile(dir.path() / "Ferrow" / "Images" / "GUI" / "Check.png", "png");
  std::string root = dir.str() + "/";
  std::string expected = dir.str() + "/Ferrow/Images/GUI/Check.png";
  // In the last name the folder x does not exist, so the ".." after it has to be resolved in the
  // text before the disk is searched.
  for (const char* name : {"ferrow\\images\\gui\\check.png", "FERROW/IMAGES/gui/CHECK.PNG",
                           "Ferrow\\Images\\GUI\\Check.png", ".\\ferrow\\x\\..\\images\\gui\\check.png"})
    EXPECT_EQ(CPackPaths::ResolveOnDisk(root, name, true).value_or("<none>"), expected) << name;
  // With true as the last argument the file must exist, otherwise there is no result.
  EXPECT_FALSE(CPackPaths::ResolveOnDisk(root, "ferrow\\images\\none.png", true));
  // With false the last part may be new. The folders take their spelling from the disk and the new
  // name keeps the caller's.
  EXPECT_EQ(CPackPaths::ResolveOnDisk(root, "ferrow\\images\\New.bmp", false).value_or(""),
            dir.str() + "/Ferrow/Images/New.bmp");
  // data may not climb out of the program folder
  for (const char* name : {"..\\secret.txt", "ferrow\\..\\..\\x", "../x"})
    EXPECT_FALSE(CPackPaths::ResolveOnDisk(root, name, false)) << name;
  // absolute names start at the root
  EXPECT_EQ(CPackPaths::ResolveOnDisk("/nowhere/", expected, true).value_or(""), expected);
  // a program bearing its data folder's name: the folder is taken, not the file
  packtest::WriteFile(dir.path() / "Pelk2", "program");
  // Creates the folder pelk2 next to the file Pelk2, which needs a file system that tells case
  // apart.
  packtest::WriteFile(dir.path() / "pelk2" / "scripts" / "a.res", "res");
  EXPECT_EQ(CPackPaths::ResolveOnDisk(root, "Pelk2\\scripts\\a.res", true).value_or(""),
            dir.str() + "/pelk2/scripts/a.res");
  // As the last part of the name, the exact match is taken even though it is a file.
  EXPECT_EQ(CPackPaths::ResolveOnDisk(root, "Pelk2", true).value_or(""), dir.str() + "/Pelk2");
}

TEST(PackFolderSearch, FilesOrFoldersByMaskSorted) {
  TempFolder dir;
  packtest::WriteFile(dir.path() / "shot001.bmp", "");
  packtest::WriteFile(dir.path() / "Shot000.BMP", "");
  packtest::WriteFile(dir.path() / "shot1.bmp", "");
  packtest::WriteFile(dir.path() / "B" / "inner.txt", "");
  std::filesystem::create_directories(dir.path() / "A");
  std::filesystem::create_directories(dir.path() / "shot999.bmp");  // a folder: no file

  // Runs a search to its end. The names are copied into strings at once, so the list does not
  // depend on how long a returned pointer stays valid.
  auto all = [](CPackFolderSearch& s) {
    std::vector<std::string> names;
    while (const char* n = s.Next()) names.push_back(n);
    return names;
  };
  CPackFolderSearch search;
  ASSERT_TRUE(search.Start(dir.str(), "shot???.bmp", false));
  // shot1.bmp has too few characters for the mask, and shot999.bmp fits it but is a folder.
  EXPECT_EQ(all(search), (std::vector<std::string>{"Shot000.BMP", "shot001.bmp"}));
  EXPECT_FALSE(search.IsRunning());
  // Asking again after the end keeps giving null.
  EXPECT_EQ(search.Next(), nullptr);
  // The finished search object can be started again with another mask and kind.
  ASSERT_TRUE(search.Start(dir.str(), "*", true));
  EXPECT_EQ(all(search), (std::vector<std::string>{"A", "B", "shot999.bmp"}));
  EXPECT_FALSE(search.Start(dir.str() + "/missing", "*", true));
  // A failed start leaves nothing to iterate, not even names from the search before it.
  EXPECT_EQ(search.Next(), nullptr);
}
