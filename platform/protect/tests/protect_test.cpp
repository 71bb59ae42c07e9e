/*
 * Tests sealing and opening against real key files in a temporary folder. The fixture points the
 * environment at that folder, and a test can point it elsewhere to play another user. The tests
 * cover the round trip and file modes, altered blobs, a foreign key, and key files that must be
 * refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "protect.h"

namespace {

// A fresh HOME and XDG_CONFIG_HOME for each test; the real ones are never touched.
class Protection : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name into this array, so it must be writable and not a string
    // literal.
    char pattern[] = "/tmp/protect_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    UseConfig(dir_ + "/config");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Can be called again within a test: the key path is expected to follow the environment at the
  // next call.
  void UseConfig(const std::string& folder) {
    setenv("HOME", dir_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
  }
  std::string dir_;
};

TEST_F(Protection, RoundTripsAndMakesAPrivateKey) {
  // The length is given because the text holds a zero byte, at which a plain C string would end
  // after "pass".
  std::string secret("pass\0word", 9);
  win32::ProtectResult sealed = win32::Protect(secret);
  ASSERT_TRUE(sealed.ok()) << sealed.error;
  EXPECT_EQ(win32::ProtectKeyPath(), dir_ + "/config/HalvikGamePlatform/protect.key");
  EXPECT_EQ(Mode(win32::ProtectKeyPath()), 0600u);
  EXPECT_EQ(Mode(dir_ + "/config/HalvikGamePlatform"), 0700u);
  EXPECT_EQ(sealed.bytes.find("pass"), std::string::npos);

  win32::ProtectResult opened = win32::Unprotect(sealed.bytes);
  ASSERT_TRUE(opened.ok()) << opened.error;
  EXPECT_EQ(opened.bytes, secret);
  EXPECT_TRUE(opened.error.empty());

  // A fresh nonce each time; the empty text round-trips too.
  EXPECT_NE(win32::Protect(secret).bytes, sealed.bytes);
  win32::ProtectResult empty = win32::Protect("");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(win32::Unprotect(empty.bytes).bytes, "");
}

TEST_F(Protection, EveryAlteredByteIsRefused) {
  win32::ProtectResult sealed = win32::Protect("secret");
  ASSERT_TRUE(sealed.ok());
  // The blob is 47 bytes. A change in bytes 0 to 4 fails the format test, in 5 to 12 the key id,
  // and after that the tag, so the loop asks only for a refusal and not for one status.
  for (std::size_t i = 0; i < sealed.bytes.size(); ++i) {
    std::string altered = sealed.bytes;
    altered[i] = char(altered[i] ^ 0x01);
    win32::ProtectResult r = win32::Unprotect(altered);
    EXPECT_FALSE(r.ok()) << "byte " << i;
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.error.find("secret"), std::string::npos);
  }
  // One byte short still leaves 46, above the minimum of 41. The head is intact, but the last 16
  // bytes are no longer the tag, hence Damaged.
  EXPECT_EQ(win32::Unprotect(sealed.bytes.substr(0, sealed.bytes.size() - 1)).status, win32::ProtectStatus::Damaged);
  EXPECT_EQ(win32::Unprotect("plain text").status, win32::ProtectStatus::NotProtected);
  EXPECT_EQ(win32::Unprotect("").status, win32::ProtectStatus::NotProtected);
}

TEST_F(Protection, ABlobOfAnotherUserIsForeign) {
  win32::ProtectResult sealed = win32::Protect("secret");
  ASSERT_TRUE(sealed.ok());
  UseConfig(dir_ + "/other");
  // No key yet: unprotecting makes none.
  win32::ProtectResult r = win32::Unprotect(sealed.bytes);
  EXPECT_EQ(r.status, win32::ProtectStatus::KeyUnavailable);
  EXPECT_FALSE(std::filesystem::exists(win32::ProtectKeyPath()));
  // This makes a key in the second folder, so the next refusal comes from the key id and not from
  // a missing file.
  ASSERT_TRUE(win32::Protect("x").ok());
  r = win32::Unprotect(sealed.bytes);
  EXPECT_EQ(r.status, win32::ProtectStatus::ForeignKey);
  EXPECT_NE(r.error.find("another"), std::string::npos);
}

TEST_F(Protection, AnUnsafeKeyFileIsNotUsed) {
  win32::ProtectResult sealed = win32::Protect("secret");
  ASSERT_TRUE(sealed.ok());
  std::string key = win32::ProtectKeyPath();

  ASSERT_EQ(chmod(key.c_str(), 0644), 0);
  win32::ProtectResult r = win32::Unprotect(sealed.bytes);
  EXPECT_EQ(r.status, win32::ProtectStatus::KeyUnavailable);
  EXPECT_NE(r.error.find("0600"), std::string::npos);
  // Protect must refuse too, and not make a new key over the one it dislikes.
  EXPECT_EQ(win32::Protect("y").status, win32::ProtectStatus::KeyUnavailable);
  ASSERT_EQ(chmod(key.c_str(), 0600), 0);

  // A short key file is damaged, not silently replaced.
  std::filesystem::resize_file(key, 16);
  EXPECT_EQ(win32::Unprotect(sealed.bytes).status, win32::ProtectStatus::KeyUnavailable);
  EXPECT_EQ(std::filesystem::file_size(key), 16u);

  // A link in place of the key file is refused.
  std::filesystem::remove(key);
  // The target is 32 bytes with mode 0600 and would pass as a key file itself, so only the link
  // can be the reason for the refusal.
  std::ofstream(dir_ + "/elsewhere") << std::string(32, 'k');
  ASSERT_EQ(chmod((dir_ + "/elsewhere").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir_ + "/elsewhere", key);
  EXPECT_EQ(win32::Protect("z").status, win32::ProtectStatus::KeyUnavailable);
}

}  // namespace
