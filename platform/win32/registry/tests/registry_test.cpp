/*
 * Tests the registry calls against a real hive file in a temporary folder, and the hive's byte
 * form through Load and Save alone. The fixture points the environment at that folder before each
 * of its tests; the hive path is worked out from the environment at every call, so these tests
 * share no hive. For the race between processes, the test program starts itself again with a
 * filter that selects only the disabled writer test, and both processes then write to the same
 * file.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Hive.h"
#include "registry.h"
#include "text.h"

// Handed to posix_spawn, so the child inherits the fixture's folders and the writer's prefix.
extern char** environ;

namespace {

// Each test gets a fresh HOME and XDG_CONFIG_HOME; the real ones are never touched.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/registry_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("HOME", dir_.c_str(), 1);
    // This folder does not exist yet, so the first change also has to create the missing folders.
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Returns a handle with full rights, which the test must close. It uses EXPECT because ASSERT
  // works only in functions that return void; after a failure the result is null.
  HKEY Create(const char16_t* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  std::string dir_;
};

TEST_F(Registry, ValuesRoundTripWithTheirKinds) {
  HKEY key = Create(u"Software\\HalvikGamePlatform\\Lobby\\Options");
  ASSERT_NE(key, nullptr);
  DWORD number = 0x12345678;
  // Has characters outside ASCII, to show that UTF-16 data survives. sizeof(text) is 16: seven
  // characters and the terminating zero, two bytes each.
  const char16_t text[] = u"服务器 one";
  // Starts with a zero byte, so data cut at the first zero would be noticed.
  const BYTE blob[] = {0, 1, 2, 0xFF};
  EXPECT_EQ(RegSetValueExW(key, u"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, blob, sizeof(blob)), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // Read through a second handle, names without case.
  HKEY read = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\halvikgameplatform\\LOBBY\\options", 0, KEY_READ, &read),
            ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(read, u"number", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 0x12345678u);
  char16_t buffer[32];
  size = sizeof(buffer);
  EXPECT_EQ(RegQueryValueExW(read, u"Text", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, sizeof(text));
  // Building a string from the buffer works because the terminating zero was stored with the text.
  EXPECT_EQ(std::u16string(buffer), text);
  // A short buffer is refused and told the size; a null buffer asks for it.
  size = 4;
  EXPECT_EQ(RegQueryValueExW(read, u"Text", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), win32::ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof(text));
  size = 0;
  EXPECT_EQ(RegQueryValueExW(read, u"Blob", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegQueryValueExW(read, u"Missing", nullptr, &type, nullptr, &size), win32::ERROR_FILE_NOT_FOUND);
  // A read-only handle does not write.
  EXPECT_EQ(RegSetValueExW(read, u"X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), win32::ERROR_ACCESS_DENIED);
  RegCloseKey(read);

  struct stat info {};
  ASSERT_EQ(stat(win32::RegistryHivePath().c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(win32::RegistryHivePath(), dir_ + "/config/HalvikGamePlatform/registry.hive");
}

TEST_F(Registry, KeysOpenCreateEnumerateAndDelete) {
  // Starts as a non-null value to show that a failed open clears the result.
  HKEY missing = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nothing", 0, KEY_READ, &missing), win32::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
  EXPECT_FALSE(std::filesystem::exists(win32::RegistryHivePath()));  // reading creates nothing

  HKEY parent = Create(u"Software\\Game");
  DWORD disposition = 0;
  HKEY child = nullptr;
  ASSERT_EQ(RegCreateKeyExW(parent, u"Beta", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(child);
  // The same name in another case must find the first key and not add a second beside it.
  ASSERT_EQ(RegCreateKeyExW(parent, u"BETA", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(child);
  // Creates Alpha only as the missing parent of Deep. It comes after Beta, so the order expected
  // below cannot be the order of creation.
  RegCloseKey(Create(u"Software\\Game\\Alpha\\Deep"));

  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    WCHAR name[64];
    // Set anew in each round, because the call replaces the buffer size with the length of the
    // name.
    DWORD size = 64;
    LSTATUS s = RegEnumKeyExW(parent, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (s == win32::ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(s, ERROR_SUCCESS);
    names.emplace_back(name, size);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"Beta"}));
  WCHAR tiny[3];
  DWORD tinySize = 3;
  EXPECT_EQ(RegEnumKeyExW(parent, 0, tiny, &tinySize, nullptr, nullptr, nullptr, nullptr), win32::ERROR_MORE_DATA);

  EXPECT_EQ(RegDeleteKeyW(parent, u"Alpha"), win32::ERROR_ACCESS_DENIED);  // has a sub-key
  EXPECT_EQ(RegDeleteKeyW(parent, u"Alpha\\Deep"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(parent, u"Alpha"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(parent, u"Alpha"), win32::ERROR_FILE_NOT_FOUND);

  // A handle to a deleted key fails; bad names are refused.
  HKEY beta = nullptr;
  // Opened before the delete, so the handle still carries the path while its key is gone from the
  // hive.
  ASSERT_EQ(RegOpenKeyExW(parent, u"Beta", 0, KEY_ALL_ACCESS, &beta), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(parent, u"Beta"), ERROR_SUCCESS);
  DWORD v = 1;
  EXPECT_EQ(RegSetValueExW(beta, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), win32::ERROR_KEY_DELETED);
  RegCloseKey(beta);
  HKEY bad = nullptr;
  // The literal spells a\\b, which has an empty name between the two separators.
  EXPECT_EQ(RegCreateKeyExW(parent, u"a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &bad, nullptr),
            win32::ERROR_INVALID_PARAMETER);
  // One character over the limit of 255 for a name.
  std::u16string longName(256, u'n');
  EXPECT_EQ(RegCreateKeyExW(parent, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &bad, nullptr),
            win32::ERROR_INVALID_PARAMETER);

  EXPECT_EQ(RegSetValueExW(parent, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
  // Deletes the value set as "V", since value names compare without case.
  EXPECT_EQ(RegDeleteValueW(parent, u"v"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(parent, u"v"), win32::ERROR_FILE_NOT_FOUND);
  RegCloseKey(parent);
}

TEST_F(Registry, DamagedHiveIsRefusedAndKeptAsItIs) {
  std::filesystem::create_directories(dir_ + "/config/HalvikGamePlatform");
  std::string junk = "HLVKHIVE\x01\0\0\0\x05\0\0\0garbage";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // calls below read it.
  std::ofstream(win32::RegistryHivePath(), std::ios::binary) << junk;
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            win32::ERROR_BADDB);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), win32::ERROR_BADDB);
  std::ifstream in(win32::RegistryHivePath(), std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Had the create treated the damage as an empty hive, it would have replaced the file and lost
  // whatever could still be recovered.
  EXPECT_EQ(kept, junk);
}

// Works on bytes in memory only, so it needs no fixture.
TEST(HiveFile, EveryCutOrFlippedByteIsRefusedOrReadSafely) {
  win32::Hive hive;
  ASSERT_TRUE(hive.Load(""));
  hive.Create(u"Software\\Halvik\\Lobby");
  // Writing to the map directly skips the folding, so the index must already be the folded name.
  // The explicit length 4 keeps the zero bytes, at which a plain literal would end.
  hive.Find(u"software\\halvik")->values[u"n"] = win32::Hive::Value{u"N", REG_DWORD, std::string("\x01\0\0\0", 4)};
  hive.Find(u"Software\\Halvik\\Lobby")->values[u"s"] = win32::Hive::Value{u"S", REG_SZ, std::string("a\0\0\0", 4)};
  std::string bytes = hive.Save();
  win32::Hive back;
  ASSERT_TRUE(back.Load(bytes));
  // Both maps are ordered by folded name, so the same content gives the same bytes again.
  EXPECT_EQ(back.Save(), bytes);
  EXPECT_EQ(back.Children(u"SOFTWARE\\halvik"), std::vector<std::u16string>{u"Lobby"});
  // Starts at 1 because zero bytes are a valid empty hive.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) EXPECT_FALSE(back.Load(bytes.substr(0, cut))) << cut;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string flipped = bytes;
    // Inverts all eight bits, so 0x01 becomes 0xFE. The result may still be a valid hive, for
    // instance when the byte belongs to a value's data, so a successful load is allowed.
    flipped[i] = char(flipped[i] ^ 0xFF);
    if (back.Load(flipped)) back.Save();  // whatever it read, it can write again
  }
}

TEST(HiveFile, ValueNamesLongerThanASetCanGiveAreRefused) {
  // The longest name RegSetValueExW accepts, one more than that, and the most the file's 16-bit
  // length field can express.
  for (std::size_t length : {std::size_t(16383), std::size_t(16384), std::size_t(65535)}) {
    SCOPED_TRACE(length);
    win32::Hive hive;
    ASSERT_TRUE(hive.Load(""));
    hive.Create(u"Software");
    std::u16string name(length, u'v');
    // Goes around RegSetValueExW, which would refuse the two longer names.
    hive.Find(u"Software")->values[name] = win32::Hive::Value{name, REG_DWORD, std::string("\x01\0\0\0", 4)};
    win32::Hive back;
    EXPECT_EQ(back.Load(hive.Save()), length <= 16383);
  }
}

constexpr int kWritesPerProcess = 80;

// The second process of the two-process test: writes its share of values.
TEST(RegistryChild, DISABLED_Writer) {
  // The spawning test sets this variable. Without it the test stops here, before it writes to
  // whatever hive the environment names.
  const char* prefix = std::getenv("REGISTRY_TEST_WRITER");
  ASSERT_NE(prefix, nullptr);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (DWORD i = 0; i < kWritesPerProcess; ++i) {
    std::u16string name = win32::Utf8ToUtf16(prefix + std::to_string(i));
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4), ERROR_SUCCESS);
  }
  RegCloseKey(key);
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::vector<std::string> args = {self, "--gtest_filter=RegistryChild.DISABLED_Writer", "--gtest_also_run_disabled_tests"};
  std::vector<char*> argv;
  // The pointers refer to the strings in args, so args must stay unchanged until the spawn; the
  // list must end with a null.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("REGISTRY_TEST_WRITER", "child", 1);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  // The child received its copy of the environment at the spawn, so removing the variable here
  // does not affect it.
  unsetenv("REGISTRY_TEST_WRITER");

  // Either process may get here first: one creates the key and the other opens it.
  HKEY key = Create(u"Software\\Race");
  for (DWORD i = 0; i < kWritesPerProcess; ++i) {
    std::u16string name = u"parent" + win32::Utf8ToUtf16(std::to_string(i));
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4), ERROR_SUCCESS);
  }
  int status = 0;
  // Waiting first ensures that the child's writes are finished before they are checked.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const char* who : {"parent", "child"}) {
    // A process that saved a hive it had read before the other's change would have erased that
    // change, and a value would be missing here.
    for (DWORD i = 0; i < kWritesPerProcess; ++i) {
      std::u16string name = win32::Utf8ToUtf16(who + std::to_string(i));
      // 0xFFFF lies outside the written range 0 to 79, so a buffer left untouched cannot pass.
      DWORD value = 0xFFFF, size = 4;
      ASSERT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                ERROR_SUCCESS)
          << who << i;
      EXPECT_EQ(value, i);
    }
  }
  RegCloseKey(key);
}

}  // namespace
