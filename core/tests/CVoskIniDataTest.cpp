/*
 * Checks typed reads from an ini file: rectangles, points, sizes, colours, integers, plain strings
 * and scrambled strings. Each test gets a temporary folder with one Config.ini, whose scrambled
 * entry is made by CVoskEncrypt during set-up, and a reader already pointed at it. The shape and
 * colour tests compare the output as well as the returned flag, because a failed read overwrites
 * its output too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CVoskEncrypt.h"
#include "CVoskIniData.h"
#include "text.h"

namespace {

class IniData : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/core_ini_XXXXXX";
    // mkdtemp writes the final name into pattern, so it must be a writable array. A failed ASSERT
    // here keeps the test body from running.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    TCHAR code[600];
    ASSERT_TRUE(CVoskEncrypt::XorEncrypt(u"服务器一", code, 600));
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the reader gets its path.
    std::ofstream(dir_ + "/Config.ini")
        << "[Layout]\n"
           "Rect=10, 20, 300, 400\n"
           "Point=x10y20\n"
           "Negative=-5,7\n"
           "Partial=3\n"
           "Blue=255,0,0\n"
           "Color=10,20,30\n"
           "Wide=300,256,511\n"
           "Empty=\n"
           "Number=8600\n"
           "[Server]\n"
           "Name=" << win32::Utf16ToUtf8(code) << "\n"
           "Plain=not scrambled\n";
    ini_.SetIniFilePath(win32::Utf8ToUtf16(dir_ + "/Config.ini").c_str());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
  CVoskIniData ini_;
};

TEST_F(IniData, PathIsKeptUpTo259Characters) {
  CVoskIniData data;
  EXPECT_EQ(std::u16string(data.GetIniFilePath()), u"");
  std::u16string longPath(300, u'p');
  data.SetIniFilePath(longPath.c_str());
  EXPECT_EQ(std::u16string(data.GetIniFilePath()), longPath.substr(0, 259));
}

TEST_F(IniData, NumbersInsideValues) {
  RECT rect{9, 9, 9, 9};
  EXPECT_TRUE(ini_.ReadRect(rect, u"Layout", u"Rect"));
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 300);
  EXPECT_EQ(rect.bottom, 400);
  // The OR of the four fields is zero only when each is zero, so a missing key must clear the
  // whole rectangle.
  EXPECT_FALSE(ini_.ReadRect(rect, u"Layout", u"Missing"));
  EXPECT_EQ(rect.left | rect.top | rect.right | rect.bottom, 0);

  // Anything but a digit only separates numbers: "x10y20" gives 10 and 20, and "-5,7" gives 5 and
  // 7 without the sign. An absent second number reads as 0, and a failed read replaces the
  // starting 1s with zeros.
  struct Case {
    const char16_t* key;
    bool found;
    LONG x, y;
  } cases[] = {{u"Point", true, 10, 20}, {u"Negative", true, 5, 7}, {u"Partial", true, 3, 0},
               {u"Empty", false, 0, 0},  {u"Missing", false, 0, 0}};
  for (const Case& c : cases) {
    POINT point{1, 1};
    SIZE size{1, 1};
    EXPECT_EQ(ini_.ReadPoint(point, u"Layout", c.key), c.found);
    EXPECT_EQ(ini_.ReadSize(size, u"Layout", c.key), c.found);
    EXPECT_EQ(point.x, c.x);
    EXPECT_EQ(point.y, c.y);
    EXPECT_EQ(size.cx, c.x);
    EXPECT_EQ(size.cy, c.y);
  }
}

TEST_F(IniData, ColoursTakeThreeNumbersOfEightBits) {
  // The first number lands in the highest of the three bytes, so 10,20,30 becomes 0x0A141E. Each
  // keeps its low eight bits: 300 gives 0x2C, 256 gives 0 and 511 gives 0xFF.
  struct Case {
    const char16_t* key;
    bool found;
    COLORREF colour;
  } cases[] = {{u"Blue", true, 0x00FF0000}, {u"Color", true, 0x000A141E}, {u"Wide", true, 0x002C00FF},
               {u"Partial", true, 0x00030000}, {u"Empty", false, 0}, {u"Missing", false, 0}};
  for (const Case& c : cases) {
    COLORREF colour = 0x12345678;
    EXPECT_EQ(ini_.ReadColor(colour, u"Layout", c.key), c.found) << win32::Utf16ToUtf8(c.key);
    EXPECT_EQ(colour, c.colour) << win32::Utf16ToUtf8(c.key);
  }
}

TEST_F(IniData, StringsNumbersAndScrambledStrings) {
  TCHAR buffer[32];
  // Section and key are found whatever their case.
  EXPECT_EQ(std::u16string(ini_.ReadString(u"server", u"plain", u"d", buffer, 32)), u"not scrambled");
  EXPECT_EQ(std::u16string(ini_.ReadString(u"Server", u"None", u"dflt", buffer, 32)), u"dflt");
  EXPECT_EQ(std::u16string(ini_.ReadString(u"Server", u"Plain", u"d", buffer, 4)), u"not");
  EXPECT_EQ(ini_.ReadInt(u"Layout", u"Number", 1), 8600u);
  // ReadInt returns an unsigned number, hence the cast; unlike the point reader it keeps the minus
  // sign.
  EXPECT_EQ(INT(ini_.ReadInt(u"Layout", u"Negative", 1)), -5);
  EXPECT_EQ(ini_.ReadInt(u"Layout", u"Missing", 77), 77u);

  EXPECT_EQ(std::u16string(ini_.ReadEncryptString(u"Server", u"Name", u"dflt", buffer, 32)), u"服务器一");
  EXPECT_EQ(std::u16string(ini_.ReadEncryptString(u"Server", u"Plain", u"dflt", buffer, 32)), u"dflt");
  EXPECT_EQ(std::u16string(ini_.ReadEncryptString(u"Server", u"Missing", u"dflt", buffer, 32)), u"dflt");
  EXPECT_EQ(std::u16string(ini_.ReadEncryptString(u"Server", u"Missing", nullptr, buffer, 32)), u"");
  // The four decoded characters and a terminator need five places, so the default is used and
  // itself cut to two characters.
  EXPECT_EQ(std::u16string(ini_.ReadEncryptString(u"Server", u"Name", u"dflt", buffer, 3)), u"df");  // no room
}

}  // namespace
