/*
 * Exercises the profile calls, path lookup and ini parser against real files. The fixture gives
 * each of its tests a fresh temporary folder with one path, Test.ini, which exists only once a
 * test or a call writes it. Tests put down raw bytes, call the UTF-16 functions and then compare
 * either the values read back or the exact bytes of the file, which also shows whether layout,
 * encoding and line ends survived. The one test outside the fixture works on documents in memory.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AtomicFile.h"
#include "IniDocument.h"
#include "crand.h"
#include "profile.h"
#include "text.h"

namespace {

class ProfileFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/profile_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/Test.ini";
    wpath_ = win32::Utf8ToUtf16(path_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Binary mode keeps CR LF and zero bytes as given. The temporary stream closes at the end of the
  // statement, so the bytes are in the file before the next call reads it.
  void WriteBytes(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string ReadBytes() {
    std::string data;
    win32::ReadWholeFile(path_, data);
    return data;
  }
  // The buffer is two units longer than the size passed on and filled with '#', so a missing
  // terminator shows up as extra characters in the value. Each read also checks that the returned
  // count equals the text before the first zero.
  std::u16string Get(const char16_t* section, const char16_t* key, const char16_t* def = u"dflt", DWORD size = 64) {
    std::u16string buffer(size + 2, u'#');
    DWORD n = GetPrivateProfileStringW(section, key, def, buffer.data(), size, wpath_.c_str());
    std::u16string value = buffer.c_str();
    EXPECT_EQ(n, value.size());
    return value;
  }

  std::string dir_, path_;
  std::u16string wpath_;
};

TEST_F(ProfileFile, ReadingSemantics) {
  // Name and the server section both appear twice, the second time with other values, so a lookup
  // that took the last match would be noticed. Blanks around the key and value go, while those
  // inside quotes stay.
  WriteBytes(
      "; comment\r\n"
      "[Server]\r\n"
      "  Name =  Halvik One  \r\n"
      "Port=8600\r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Empty=\r\n"
      "Negative=-5\r\n"
      "Hex=0x1F\r\n"
      "Junk=12abc\r\n"
      "Letters=abc\r\n"
      "Name=second\r\n"
      "[server]\r\n"
      "Port=1\r\n"
      "[Other]\r\n"
      "Key=value ; not a comment\r\n");
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* def;
    DWORD size;
    std::u16string expected;
  } cases[] = {
      {u"Server", u"Name", u"d", 64, u"Halvik One"},
      {u"SERVER", u"name", u"d", 64, u"Halvik One"},  // names without case, first key wins
      {u"Server", u"Port", u"d", 64, u"8600"},         // the first section of a name wins
      {u"Server", u"Quoted", u"d", 64, u"  spaced  "},
      {u"Server", u"Empty", u"d", 64, u""},
      {u"Server", u"Missing", u"fallback  ", 64, u"fallback"},
      {u"Server", u"Missing", nullptr, 64, u""},
      {u"Nowhere", u"Name", u"d", 64, u"d"},
      {u"Server", u"Name", u"d", 7, u"Halvik"},  // cut to the buffer
      {u"Server", u"Name", u"d", 1, u""},
      {u"Other", u"Key", u"d", 64, u"value ; not a comment"},
  };
  // Size 7 leaves six characters and the terminator, hence "Halvik"; size 1 has room for the
  // terminator alone.
  for (const Case& c : cases)
    EXPECT_EQ(Get(c.section, c.key, c.def, c.size), c.expected) << win32::Utf16ToUtf8(c.key);

  // "abc" gives 0 although the default is 7, because the key has a value; only the empty and the
  // missing key fall back. The cast to INT turns the wrapped result for -5 back into a negative
  // number.
  struct IntCase {
    const char16_t* key;
    INT def;
    INT expected;
  } ints[] = {{u"Port", 0, 8600}, {u"Negative", 0, -5}, {u"Hex", 0, 31}, {u"Junk", 0, 12},
              {u"Letters", 7, 0}, {u"Empty", 7, 7},     {u"Missing", -3, -3}};
  for (const IntCase& c : ints)
    EXPECT_EQ(INT(GetPrivateProfileIntW(u"Server", c.key, c.def, wpath_.c_str())), c.expected)
        << win32::Utf16ToUtf8(c.key);
}

TEST_F(ProfileFile, MissingFileGivesDefaults) {
  EXPECT_EQ(Get(u"A", u"B", u"def"), u"def");
  EXPECT_EQ(GetPrivateProfileIntW(u"A", u"B", 42, wpath_.c_str()), 42u);
  // Filled with x so that the two zeros checked below can only come from the call.
  WCHAR list[8] = u"xxxxxxx";
  EXPECT_EQ(GetPrivateProfileSectionNamesW(list, 8, wpath_.c_str()), 0u);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[1], 0);
  // Deleting from a missing file succeeds and creates nothing.
  EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"B", nullptr, wpath_.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(ProfileFile, ListsOfSectionsAndKeysAreCutWithTwoZeros) {
  // The second [one] is the same section as [One] without case: it adds no name to the list, and
  // its key c does not appear among the keys.
  WriteBytes("[One]\na=1\nbb=2\n[Two]\n[one]\nc=3\n");
  WCHAR list[32];
  DWORD n = GetPrivateProfileSectionNamesW(list, 32, wpath_.c_str());
  // The explicit length keeps the embedded zeros; built from the literal alone, the string would
  // stop after "One".
  EXPECT_EQ(std::u16string(list, n), std::u16string(u"One\0Two\0", 8));
  EXPECT_EQ(list[n], 0);
  n = GetPrivateProfileStringW(u"ONE", nullptr, nullptr, list, 32, wpath_.c_str());
  EXPECT_EQ(std::u16string(list, n), std::u16string(u"a\0bb\0", 5));
  // "One" and its zero take 4 of the 7 units. "Two" would need 4 more with only 2 left before the
  // closing zero, so a single T fits, followed by zeros at 5 and 6, and the result is 7 - 2 = 5.
  n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, list, 7, wpath_.c_str());
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(std::u16string(list, 7), std::u16string(u"One\0T\0\0", 7));
  n = GetPrivateProfileSectionW(u"one", list, 32, wpath_.c_str());
  EXPECT_EQ(std::u16string(list, n), std::u16string(u"a=1\0bb=2\0", 9));
}

TEST_F(ProfileFile, ListsAreCutInsideTheirBufferForEverySize) {
  WriteBytes("[a]\n[bcd]\n");
  struct Case {
    DWORD size;
    DWORD returned;
    std::u16string written;
  };
  // The whole list needs 7 units: "a", zero, "bcd", zero, and the closing zero. Below that the
  // result is size - 2, or 0 for sizes 0 and 1; from 7 on it stays at 6, the closing zero not
  // counted.
  const Case cases[] = {
      {0, 0, {}},
      {1, 0, {u"\0", 1}},
      {2, 0, {u"\0\0", 2}},
      {3, 1, {u"a\0\0", 3}},
      {4, 2, {u"a\0\0\0", 4}},
      {5, 3, {u"a\0b\0\0", 5}},
      {6, 4, {u"a\0bc\0\0", 6}},
      {7, 6, {u"a\0bcd\0\0", 7}},
      {9, 6, {u"a\0bcd\0\0", 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Exactly the size asked for, so a write past it is caught.
    std::unique_ptr<WCHAR[]> buffer(new WCHAR[c.size]);
    std::fill_n(buffer.get(), c.size, u'#');
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buffer.get(), c.size, wpath_.c_str()), c.returned);
    EXPECT_EQ(std::u16string(buffer.get(), c.written.size()), c.written);
  }
}

TEST_F(ProfileFile, WritesKeepLayoutAndDeleteWithNulls) {
  WriteBytes("; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  EXPECT_TRUE(WritePrivateProfileStringW(u"a", u"X", u"10", wpath_.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"z", u"3", wpath_.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"C", u"w", u"4", wpath_.c_str()));
  // The changed key keeps its place and its spelling x, although the call wrote X. The new key z
  // goes above the blank line that ends section A, and the new section C is set off by a blank
  // line.
  EXPECT_EQ(ReadBytes(), "; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n");
  EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"x", nullptr, wpath_.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"b", nullptr, nullptr, wpath_.c_str()));
  EXPECT_EQ(Get(u"A", u"x"), u"dflt");
  EXPECT_EQ(Get(u"A", u"z"), u"3");
  EXPECT_EQ(Get(u"B", u"y"), u"dflt");
  EXPECT_EQ(Get(u"C", u"w"), u"4");
  // A value with a line break stays one line.
  EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"multi", u"one\r\n[B]\r\ny=evil", wpath_.c_str()));
  // Section B was deleted above, so y could only be found here if the line breaks in the value had
  // started a new section.
  EXPECT_EQ(Get(u"B", u"y"), u"dflt");
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", wpath_.c_str()));
  // The missing folder is not created; the write fails.
  EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"v", win32::Utf8ToUtf16(dir_ + "/no/such/dir.ini").c_str()));

  // The literal's own terminator serves as the second zero that ends the list.
  const char16_t section[] = u"k1=v1\0k2=v2\0";
  EXPECT_TRUE(WritePrivateProfileSectionW(u"A", section, wpath_.c_str()));
  // z was set earlier and is not in the new list, so its absence shows that the body was replaced
  // and not merged.
  EXPECT_EQ(Get(u"A", u"z"), u"dflt");
  EXPECT_EQ(Get(u"A", u"k2"), u"v2");
}

// New files are UTF-8 with CR LF line ends, as the system's writer makes them; a file
// with bare LF ends keeps them.
TEST_F(ProfileFile, NewFilesAreUtf8AndBackslashPathsWork) {
  // Each slash is turned, the leading one too, so the whole path depends on the conversion.
  std::u16string backslashed = wpath_;
  for (char16_t& c : backslashed)
    if (c == u'/') c = u'\\';
  EXPECT_TRUE(WritePrivateProfileStringW(u"音量", u"名字", u"中文值", backslashed.c_str()));
  EXPECT_EQ(ReadBytes(), "[音量]\r\n名字=中文值\r\n");
  EXPECT_EQ(Get(u"音量", u"名字"), u"中文值");
  // A file that exists but is empty has no line ends to keep, so it gets CR LF like a new one.
  WriteBytes("");
  EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"x", u"1", wpath_.c_str()));
  EXPECT_EQ(ReadBytes(), "[A]\r\nx=1\r\n");
  WriteBytes("[A]\nx=1\n");
  EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"y", u"2", wpath_.c_str()));
  EXPECT_EQ(ReadBytes(), "[A]\nx=1\ny=2\n");
}

// A file is found whatever the case of its name, and written in place: two programs that
// name one file in two cases share it.
TEST_F(ProfileFile, FileNamesHaveNoCase) {
  WriteBytes("[A]\r\nx=1\r\n");
  const std::u16string other = win32::Utf8ToUtf16(dir_ + "/TEST.INI");
  WCHAR value[8] = {};
  GetPrivateProfileStringW(u"A", u"x", u"", value, 8, other.c_str());
  EXPECT_EQ(std::u16string(value), u"1");
  EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"y", u"2", other.c_str()));
  // Both keys in the one file show that the write under the other spelling landed in Test.ini.
  EXPECT_EQ(ReadBytes(), "[A]\r\nx=1\r\ny=2\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/TEST.INI"));
  EXPECT_EQ(win32::ProfilePath(other.c_str()), path_);
  // A name that no file has in any case stays as written.
  EXPECT_EQ(win32::ProfilePath(u"/no/such/Folder/A.ini"), "/no/such/Folder/A.ini");
}

TEST_F(ProfileFile, NumberedKeysAreFoundInOneRead) {
  // Each key but the first two fails for its own reason: Item04 has a leading zero, Item5x a
  // letter, Item9 is past the count, Other2 has another prefix, and Item2 sits in another section.
  // ITEM3 counts in spite of its case and its empty value.
  WriteBytes("[S]\r\nItem1=a\r\nITEM3=\r\nItem04=b\r\nItem5x=c\r\nItem9=d\r\nOther2=e\r\n[T]\r\nItem2=f\r\n");
  const std::vector<bool> held = win32::NumberedKeys(u"s", u"Item", 5, wpath_.c_str());
  EXPECT_EQ(held, (std::vector<bool>{false, true, false, true, false, false}));  // 9 is past the count
  // Element 0 is there even for a count of 0, and a missing file still gives count + 1 elements.
  EXPECT_EQ(win32::NumberedKeys(u"S", u"Item", 0, wpath_.c_str()), std::vector<bool>{false});
  EXPECT_EQ(win32::NumberedKeys(u"S", u"Item", 2, u"/no/such.ini"), (std::vector<bool>{false, false, false}));
}

TEST_F(ProfileFile, Utf16AndCp936FilesKeepTheirEncoding) {
  std::u16string text = u"[Volume]\r\nName=声音\r\n";
  std::string utf16("\xFF\xFE", 2);
  // Low byte first, matching the FF FE mark in front.
  for (char16_t c : text) utf16 += std::string{char(c & 0xFF), char(c >> 8)};
  WriteBytes(utf16);
  EXPECT_EQ(Get(u"volume", u"name"), u"声音");
  EXPECT_TRUE(WritePrivateProfileStringW(u"Volume", u"Music", u"80", wpath_.c_str()));
  std::string bytes = ReadBytes();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
  EXPECT_EQ(Get(u"Volume", u"Music"), u"80");
  EXPECT_EQ(Get(u"Volume", u"Name"), u"声音");

  // These GBK bytes are not valid UTF-8, which is what makes the parser read the file as code page
  // 936.
  WriteBytes("[Server]\r\nName=" + win32::Utf16ToGbk(u"游戏") + "\r\n");
  EXPECT_EQ(Get(u"Server", u"Name"), u"游戏");
  EXPECT_TRUE(WritePrivateProfileStringW(u"Server", u"Other", u"中", wpath_.c_str()));
  // Comparing the whole file shows that the old name kept its bytes and that the added value was
  // written in GBK too.
  EXPECT_EQ(ReadBytes(), "[Server]\r\nName=" + win32::Utf16ToGbk(u"游戏") + "\r\nOther=" + win32::Utf16ToGbk(u"中") + "\r\n");
}

TEST_F(ProfileFile, WritingThroughALinkKeepsTheLink) {
  WriteBytes("[A]\nx=1\n");
  std::string link = dir_ + "/Link.ini";
  std::filesystem::create_symlink(path_, link);
  EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"y", u"2", win32::Utf8ToUtf16(link).c_str()));
  // A replacement renamed over the link's own path would leave a regular file here and the target
  // unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(), "[A]\nx=1\ny=2\n");
}

TEST(IniBytes, AnyBytesParseAndWriteBackSafely) {
  // The fixed seed repeats the same inputs on each run, so the round number printed on failure is
  // enough to find the input again.
  win32::SeedRandom(7);
  // Holds the characters with a meaning in ini files, the bytes of both byte order marks, a GBK
  // pair and a zero byte. sizeof - 1 drops only the literal's terminator and keeps that embedded
  // zero, where strlen would stop.
  const char pieces[] = "[]=;\r\n \t\"'ab\xFF\xFE\xEF\xBB\xBF\xD6\xD0\x00\x80";
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    int length = win32::Random() % 80;
    for (int i = 0; i < length; ++i) bytes += pieces[win32::Random() % (sizeof(pieces) - 1)];
    win32::IniDocument doc = win32::IniDocument::Parse(bytes);
    doc.Set(u"S", u"k", u"v");
    win32::IniDocument again = win32::IniDocument::Parse(doc.Serialize());
    // Whatever came before it, the key must survive a write and a second parse, which decides the
    // encoding anew. The lookup uses the other case on purpose.
    EXPECT_EQ(again.Get(u"s", u"K").value_or(u"<missing>"), u"v") << round;
  }
}

TEST_F(ProfileFile, ConcurrentWritersFromTwoProcessesLoseNothing) {
  constexpr int kEach = 60;
  // Two processes add different keys to the same section. Each write reads, changes and replaces
  // the whole file, so without a lock across these steps one process would overwrite the other's
  // keys.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  auto writer = [&](const char16_t* prefix) {
    bool ok = true;
    for (int i = 0; i < kEach; ++i) {
      std::u16string key = prefix + win32::Utf8ToUtf16(std::to_string(i));
      // The call stands before && ok so that the writes go on after a failure.
      ok = WritePrivateProfileStringW(u"Race", key.c_str(), u"v", wpath_.c_str()) && ok;
    }
    return ok;
  };
  // _exit skips the rest of the test and the fixture's TearDown in the child, which would
  // otherwise delete the folder the parent is still using.
  if (child == 0) _exit(writer(u"child") ? 0 : 1);
  EXPECT_TRUE(writer(u"parent"));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<WCHAR> keys(8192);
  DWORD n = GetPrivateProfileStringW(u"Race", nullptr, nullptr, keys.data(), DWORD(keys.size()), wpath_.c_str());
  int count = 0;
  // Each key name ends in one zero, so counting zeros counts keys: 60 from each process, 120 in
  // all. They take about 1000 units, well inside the buffer, so the list is not cut.
  for (DWORD i = 0; i < n; ++i) count += keys[i] == 0;
  EXPECT_EQ(count, 2 * kEach);
  // No temporary file is left behind.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace
