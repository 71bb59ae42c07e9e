/*
 * Checks the text helpers of CVoskEncrypt against fixed vectors, round trips and malformed input,
 * then the string hash table. Encrypt and Decrypt wrap the XOR pair and turn a refusal into a
 * marker text, so one string comparison covers both outcome and content. The table is a single
 * shared object that only fills up, so one test makes all its checks in order.
 */
#include <gtest/gtest.h>

#include <string>

#include "CVoskEncrypt.h"
#include "StringHash.h"
#include "crand.h"

namespace {

std::u16string Md5Of(const char16_t* text) {
  // Room for 32 hex digits and the terminator.
  TCHAR out[33];
  EXPECT_TRUE(CVoskEncrypt::MD5Encrypt(text, out));
  return out;
}

TEST(MD5Encrypt, KnownDigestsInUpperCase) {
  struct Case {
    const char16_t* text;
    const char16_t* digest;
  } cases[] = {
      {u"", u"D41D8CD98F00B204E9800998ECF8427E"},
      {u"a", u"0CC175B9C0F1B6A831C399E269772661"},
      {u"abc", u"900150983CD24FB0D6963F7D28E17F72"},
      {u"message digest", u"F96B697D7CB7938D525A2F31AAF161D0"},
      {u"abcdefghijklmnopqrstuvwxyz", u"C3FCD3D76192E4007DFB496CCA67E13B"},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", u"D174AB98D277D9F5A5611C2C9F419D9F"},
      {u"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       u"57EDF4A22BE3C955AC49DA2E2107B67A"},
      // Chinese text is digested in code page 936 (D6D0 CEC4 B2E2 CAD4).
      {u"中文测试", u"35243D1A3329F1F0720D7DE9BE1AE4DA"},
  };
  // The 62-byte text leaves no room for the length in its first 64-byte block, and the 80-byte one
  // has more data than a block holds, so both need a second.
  for (const Case& c : cases) EXPECT_EQ(Md5Of(c.text), c.digest);
}

std::u16string Encrypt(const std::u16string& text, WORD size = 600) {
  std::u16string out(size, u'#');
  if (!CVoskEncrypt::XorEncrypt(text.c_str(), out.data(), size)) return u"<refused>";
  return out.c_str();
}

std::u16string Decrypt(const std::u16string& text, WORD size = 100) {
  // Never empty, so out[0] exists even for size 0. The fill character lets the check below see
  // whether a refusal really wrote a terminator at the front.
  std::u16string out(size == 0 ? 1 : size, u'#');
  bool ok = CVoskEncrypt::XorCrevasse(text.c_str(), out.data(), size);
  if (size > 0 && !ok) {
    EXPECT_EQ(out[0], 0) << "not emptied";
  }
  return ok ? std::u16string(out.c_str()) : u"<refused>";
}

TEST(XorText, SharedVectorDecodes) {
  // Each group of eight digits is a key word and a character XORed with it, and the first key word
  // is also the length. 0003 ^ 0062 is 0061, 'a'; 1111 ^ 1173 is 0062, 'b'; 2222 ^ 2241 is 0063,
  // 'c'. The groups after the third are filler.
  EXPECT_EQ(Decrypt(u"0003006211111173222222413333333344444444555555556666666677777777"), u"abc");
}

TEST(XorText, ShapeOfTheScrambledText) {
  std::u16string three = Encrypt(u"abc");
  ASSERT_EQ(three.size(), 64u);
  EXPECT_EQ(three.substr(0, 4), u"0003");
  // A block holds eight characters in 64 digits, so nine need two blocks, and each block begins
  // with the full length.
  std::u16string nine = Encrypt(u"abcdefghi");
  ASSERT_EQ(nine.size(), 128u);
  EXPECT_EQ(nine.substr(0, 4), u"0009");
  EXPECT_EQ(nine.substr(64, 4), u"0009");
  for (char16_t c : nine) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
  EXPECT_NE(Encrypt(u"abc"), Encrypt(u"abc"));  // fresh key words each time
  EXPECT_EQ(Encrypt(u""), u"");
}

TEST(XorText, DestinationSizesAtTheEdge) {
  // 64 digits need 65 places with the terminator.
  EXPECT_EQ(Encrypt(u"abc", 64), u"<refused>");
  EXPECT_EQ(Encrypt(u"abc", 65).size(), 64u);
  // The destination is untouched when the encryption is refused.
  TCHAR small[8] = u"keep";
  EXPECT_FALSE(CVoskEncrypt::XorEncrypt(u"abc", small, 8));
  EXPECT_EQ(std::u16string(small), u"keep");

  std::u16string code = Encrypt(u"abc");
  EXPECT_EQ(Decrypt(code, 3), u"<refused>");  // no room for the terminator
  EXPECT_EQ(Decrypt(code, 4), u"abc");
}

TEST(XorText, SixtyFourCharactersAreRefusedBothWays) {
  std::u16string sixtyThree(63, u'x'), sixtyFour(64, u'y');
  std::u16string code = Encrypt(sixtyThree);
  EXPECT_EQ(code.size(), 512u);
  EXPECT_EQ(Decrypt(code), sixtyThree);
  // 64 characters would also fill eight blocks, 512 digits, and fit the 600 places, so the refusal
  // comes from the length and not from lack of room.
  EXPECT_EQ(Encrypt(sixtyFour), u"<refused>");
  // A 64-character text made by hand is refused on reading too.
  std::u16string forged;
  // Key word 0040 is 64, so every block states that length, and 0040 ^ 0079 is 0039, a valid
  // character. Only the length can be the reason to refuse.
  for (int i = 0; i < 64; ++i) forged += u"00400079";
  EXPECT_EQ(Decrypt(forged), u"<refused>");
}

TEST(XorText, RandomTextsRoundTrip) {
  win32::SeedRandom(12345);
  for (int round = 0; round < 300; ++round) {
    std::u16string text;
    int length = 1 + win32::Random() % 63;
    // Gives 1 to 0xFFFE: a zero would end the text early and make it shorter than length.
    for (int i = 0; i < length; ++i) text += char16_t(1 + (win32::Random() * 3) % 0xFFFE);
    EXPECT_EQ(Decrypt(Encrypt(text)), text) << "length " << length;
  }
  EXPECT_EQ(Decrypt(Encrypt(u"服务器名称 Server-1")), u"服务器名称 Server-1");
}

TEST(XorText, InvalidTextsAreRefusedWithAnEmptyResult) {
  // Each case below spoils one thing in this valid text: the total size, the stated length, a
  // digit or a decoded character. 0001 ^ 0001 gives the zero character.
  std::u16string good = u"0003006211111173222222413333333344444444555555556666666677777777";
  std::u16string cases[] = {
      u"",
      good.substr(0, 63),
      good + u"0",
      u"0009" + good.substr(4),                // length says two blocks, one given
      good.substr(0, 9) + u"G" + good.substr(10),  // not a hex digit inside a used group
      u"0000" + good.substr(4),                // length 0 with a block
      u"00010001" + good.substr(8),            // a zero character
  };
  for (const std::u16string& c : cases) EXPECT_EQ(Decrypt(c), u"<refused>") << std::string(c.begin(), c.end());
  EXPECT_FALSE(CVoskEncrypt::XorCrevasse(nullptr, nullptr, 10));
}

TEST(MapText, RoundTripAndSize) {
  // Nine characters, so the last call, which offers nine places, lacks one for the terminator.
  std::u16string text = u"Map 映射 \x01\xFF";
  TCHAR code[32], back[32];
  ASSERT_TRUE(CVoskEncrypt::MapEncrypt(text.c_str(), code, 32));
  EXPECT_NE(std::u16string(code), text);
  ASSERT_TRUE(CVoskEncrypt::MapCrevasse(code, back, 32));
  EXPECT_EQ(std::u16string(back), text);
  // A destination too small for the text and its terminator is refused, never overrun.
  EXPECT_FALSE(CVoskEncrypt::MapEncrypt(text.c_str(), code, WORD(text.size())));
}

TEST(StringHashTable, VectorsProbingAndFullTable) {
  StringHash& table = StringHash::GetInstace();
  EXPECT_EQ(&table, &StringHash::GetInstace());
  EXPECT_EQ(table.HashString("unit\\neutral\\acritter.grp", 0), 0xA26067F3u);
  EXPECT_EQ(table.HashString("abc", 0), 0xF434F751u);
  EXPECT_EQ(table.HashString("abc", 1), 0xAAB2C1A5u);
  EXPECT_EQ(table.HashString("abc", 2), 0x34300855u);
  EXPECT_EQ(table.HashString("ABC", 1), 0xAAB2C1A5u);
  // Bytes above 0x7F hash without reading outside the table.
  EXPECT_EQ(table.HashString("\xC4\xE3\xBA\xC3", 0), table.HashString("\xC4\xE3\xBA\xC3", 0));

  EXPECT_EQ(table.Hashed("abc"), 0xFFFFFFFFu);
  ASSERT_TRUE(table.Hash("abc"));
  // The type 0 hash 0xF434F751 modulo 1024 is 849, and the slot was still free.
  EXPECT_EQ(table.Hashed("abc"), 849u);
  EXPECT_EQ(table.Hashed("ABC"), 849u);
  EXPECT_EQ(table.Hashed("abd"), 0xFFFFFFFFu);

  // Counts "abc" as the first entry, so key0 to key1022 fill the other 1023 slots.
  int entered = 1;
  for (int i = 0; entered < 1024; ++i, ++entered) ASSERT_TRUE(table.Hash("key" + std::to_string(i)));
  EXPECT_FALSE(table.Hash("one too many"));
  EXPECT_EQ(table.Hashed("abc"), 849u);
  EXPECT_NE(table.Hashed("key500"), 0xFFFFFFFFu);
  EXPECT_EQ(table.Hashed("never entered"), 0xFFFFFFFFu);  // probes the whole full table
}

}  // namespace
