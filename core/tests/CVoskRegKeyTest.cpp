/*
 * Checks the registry key wrapper through its main key name, opening and creating, typed values,
 * scrambled strings and child keys. The main key name is static and so shared by the wrapper
 * objects, which is why set-up assigns it again for each test. Most tests create a key first and
 * then read back through the same object or a second one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "CVoskRegKey.h"
#include "text.h"

namespace {

// A fresh HOME and XDG_CONFIG_HOME for each test; the real ones are never touched.
class RegKey : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/core_reg_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("HOME", dir_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    CVoskRegKey::SetMainKeyName(u"Lobby");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(RegKey, MainKeyNameDefaultsToTheProgramAndIsCut) {
  EXPECT_EQ(std::u16string(CVoskRegKey::GetMainKeyName()), u"Lobby");
  // The empty name gives way to the program's own name by the time one object has been
  // constructed, so the temporary in the next block is needed.
  CVoskRegKey::SetMainKeyName(u"");
  { CVoskRegKey first; }
  EXPECT_EQ(std::u16string(CVoskRegKey::GetMainKeyName()), u"core_tests");
  std::u16string longName(80, u'm');
  CVoskRegKey::SetMainKeyName(longName.c_str());
  EXPECT_EQ(std::u16string(CVoskRegKey::GetMainKeyName()), longName.substr(0, 63));
}

TEST_F(RegKey, OpeningAndCreating) {
  CVoskRegKey key;
  EXPECT_FALSE(key.OpenRegKey(u"Options", false));
  EXPECT_EQ(key.GetRegKey(), nullptr);
  EXPECT_TRUE(key.OpenRegKey(u"Options", true));
  EXPECT_NE(HKEY(key), nullptr);
  EXPECT_TRUE(key.CloseRegKey());
  EXPECT_TRUE(key.CloseRegKey());
  // This overload names the main key itself. Lobby is the name given in set-up, so it finds the
  // key that the shorter overload created.
  EXPECT_TRUE(key.OpenRegKey(u"Lobby", u"Options", false));
  EXPECT_TRUE(key.OpenRegKey(u"Other", u"Options", true));
  // A path that would pass 255 characters is refused, not cut to another key.
  std::u16string item(240, u'i');
  // The object still held Other\Options before this call, so a refused open also gives up the
  // earlier key.
  EXPECT_FALSE(key.OpenRegKey(item.c_str(), true));
  EXPECT_EQ(key.GetRegKey(), nullptr);

  EXPECT_TRUE(key.OpenRegKey(u"Options", false));
  // Detach empties the first object, so one wrapper holds the handle after Attach. The write shows
  // that the handle stayed open on the way.
  HKEY raw = key.Detach();
  EXPECT_EQ(key.GetRegKey(), nullptr);
  CVoskRegKey other;
  EXPECT_EQ(other.Attach(raw), raw);
  EXPECT_TRUE(other.WriteValue(u"Through", 1));
}

TEST_F(RegKey, ValueKindsAndFallbacks) {
  CVoskRegKey key;
  ASSERT_TRUE(key.OpenRegKey(u"Options", true));
  EXPECT_TRUE(key.WriteValue(u"Flag", 1));
  EXPECT_TRUE(key.WriteString(u"Name", u"twenty characters ok"));
  // The zero in the middle shows that the length comes from the size argument and not from a
  // terminator.
  const BYTE blob[] = {1, 2, 3, 0, 5};
  EXPECT_TRUE(key.WriteBinary(u"Blob", blob, sizeof(blob)));

  EXPECT_EQ(key.GetValue(u"Flag", 9), 1u);
  EXPECT_EQ(key.GetValue(u"Name", 9), 9u);  // a string read as a number gives the default
  EXPECT_EQ(key.GetValue(u"Missing", 9), 9u);

  TCHAR text[32];
  // The count includes the terminator: 20 characters give 21.
  EXPECT_EQ(key.GetString(u"Name", text, 32), 21u);
  EXPECT_EQ(std::u16string(text), u"twenty characters ok");
  TCHAR shortText[10];
  EXPECT_EQ(key.GetString(u"Name", shortText, 10), 0u);  // the short buffer is refused
  EXPECT_EQ(key.GetString(u"Flag", text, 32), 0u);
  EXPECT_EQ(key.GetString(u"Missing", text, 32), 0u);

  BYTE data[8] = {};
  EXPECT_EQ(key.GetBinary(u"Blob", data, 8), 5u);
  EXPECT_EQ(data[4], 5);
  // Five stored bytes do not fit in four, and the read is refused whole instead of being cut.
  EXPECT_EQ(key.GetBinary(u"Blob", data, 4), 0u);
  EXPECT_EQ(key.GetBinary(u"Name", data, 8), 0u);

  EXPECT_TRUE(key.DeleteValue(u"Flag"));
  EXPECT_FALSE(key.DeleteValue(u"Flag"));
  EXPECT_EQ(key.GetValue(u"Flag", 4), 4u);

  // Values written by another object are seen at once.
  CVoskRegKey reader;
  ASSERT_TRUE(reader.OpenRegKey(u"Options", false));
  EXPECT_EQ(reader.GetString(u"Name", text, 32), 21u);
}

TEST_F(RegKey, ScrambledStrings) {
  CVoskRegKey key;
  ASSERT_TRUE(key.OpenRegKey(u"Options", true));
  EXPECT_TRUE(key.WriteEncryptString(u"Password", u"密码 secret"));
  TCHAR raw[600];
  EXPECT_EQ(key.GetString(u"Password", raw, 600), 129u);  // 2 blocks of 64 hex digits and the terminator
  TCHAR text[64];
  // Unlike GetString, this count leaves out the terminator: 9 characters give 9, though the buffer
  // needs 10 places.
  EXPECT_EQ(key.GetEncryptString(u"Password", text, 64), 9u);
  EXPECT_EQ(std::u16string(text), u"密码 secret");
  EXPECT_EQ(key.GetEncryptString(u"Password", text, 9), 0u);  // no room for the terminator
  // The buffer held the decoded text from the read before, so the refused read must have cleared
  // it.
  EXPECT_EQ(text[0], 0);

  // The value is still written when the text is refused, as an empty string, so GetString counts
  // just the terminator and returns 1.
  std::u16string tooLong(64, u'x');
  EXPECT_FALSE(key.WriteEncryptString(u"Long", tooLong.c_str()));  // stored empty, and said so
  EXPECT_EQ(key.GetString(u"Long", raw, 600), 1u);
  EXPECT_EQ(key.GetEncryptString(u"Long", text, 64), 0u);

  EXPECT_TRUE(key.WriteString(u"Plain", u"not scrambled"));
  EXPECT_EQ(key.GetEncryptString(u"Plain", text, 64), 0u);
  EXPECT_TRUE(key.WriteValue(u"Number", 5));
  EXPECT_EQ(key.GetEncryptString(u"Number", text, 64), 0u);
}

TEST_F(RegKey, ChildrenEnumerateAndDeleteRecursively) {
  CVoskRegKey key;
  ASSERT_TRUE(key.OpenRegKey(u"Servers", true));
  HKEY a = key.CreateItemKey(u"A");
  // A path with backslashes creates the levels in between, so B and B\Deep come into being along
  // with Deeper.
  HKEY deep = key.CreateItemKey(u"B\\Deep\\Deeper");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(deep, nullptr);
  // Handles from CreateItemKey and OpenItemKey belong to the caller, which has to close them.
  RegCloseKey(a);
  RegCloseKey(deep);
  EXPECT_EQ(key.OpenItemKey(u"C"), nullptr);
  // The child was created as "B", so this lookup also shows that case is ignored.
  HKEY b = key.OpenItemKey(u"b");
  ASSERT_NE(b, nullptr);
  RegCloseKey(b);

  TCHAR name[32] = u"junk";
  EXPECT_TRUE(key.EnumItemString(0, name, 32));
  EXPECT_EQ(std::u16string(name), u"A");
  EXPECT_TRUE(key.EnumItemString(1, name, 32));
  EXPECT_EQ(std::u16string(name), u"B");
  // Index 2 is past the two children; the failed call clears the name left by the previous one.
  EXPECT_FALSE(key.EnumItemString(2, name, 32));
  EXPECT_EQ(name[0], 0);

  // B goes together with Deep and Deeper below it. The second delete fails because the key is
  // gone, and A remains alone at index 0.
  EXPECT_TRUE(key.RecurseDeleteKey(u"B"));
  EXPECT_EQ(key.OpenItemKey(u"B"), nullptr);
  EXPECT_FALSE(key.RecurseDeleteKey(u"B"));
  EXPECT_TRUE(key.EnumItemString(0, name, 32));
  EXPECT_FALSE(key.EnumItemString(1, name, 32));
}

}  // namespace
