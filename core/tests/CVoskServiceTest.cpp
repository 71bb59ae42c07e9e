/*
 * Covers the service helpers and the command line search: compression, machine identifiers, module
 * versions, the work directory, and hot keys and clipboard without a display. The identifier tests
 * read a fake adapter folder in a temporary directory, so their results do not depend on the
 * machine's real network cards. Most checks pair a working call with calls that must be refused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "CVoskCommandLine.h"
#include "CVoskEncrypt.h"
#include "CVoskService.h"
#include "module.h"
#include "text.h"

namespace {

TEST(Compression, RoundTripAndRefusals) {
  std::vector<BYTE> source(5000);
  // The values repeat every 13 bytes, so the packed form must come out smaller than the source.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = BYTE((i * 7) % 13);
  std::vector<BYTE> packed(6000), unpacked(6000);
  DWORD size = CVoskService::CompressData(source.data(), DWORD(source.size()), packed.data(), DWORD(packed.size()));
  ASSERT_GT(size, 0u);
  EXPECT_LT(size, source.size());
  DWORD back = CVoskService::UnCompressData(packed.data(), size, unpacked.data(), DWORD(unpacked.size()));
  ASSERT_EQ(back, source.size());
  // Vector comparison includes the length, so the 6000-byte buffer is first cut to what was
  // unpacked.
  unpacked.resize(back);
  EXPECT_EQ(unpacked, source);

  BYTE tiny[8];
  EXPECT_EQ(CVoskService::CompressData(source.data(), DWORD(source.size()), tiny, sizeof(tiny)), 0u);
  EXPECT_EQ(CVoskService::UnCompressData(packed.data(), size, tiny, sizeof(tiny)), 0u);  // result does not fit
  // The copy keeps its correct size, so the refusal has to come from the damaged content and not
  // from a length check.
  std::vector<BYTE> corrupt(packed.begin(), packed.begin() + size);
  corrupt[size / 2] ^= 0x5A;
  corrupt[size / 2 + 1] ^= 0xA5;
  EXPECT_EQ(CVoskService::UnCompressData(corrupt.data(), size, unpacked.data(), 6000), 0u);
  EXPECT_EQ(CVoskService::UnCompressData(packed.data(), size - 1, unpacked.data(), 6000), 0u);  // cut short
  EXPECT_EQ(CVoskService::UnCompressData(nullptr, 10, unpacked.data(), 6000), 0u);
}

class Adapters : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/core_net_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ulmarch::SetAdapterFolder(dir_);
  }
  void TearDown() override {
    // The folder setting outlives the fixture object, so it is reset before the directory it names
    // is removed.
    ulmarch::SetAdapterFolder("");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(Adapters, MachineIdentifierWithAndWithoutAnAdapter) {
  // Twelve hex digits and a terminator fill the 13 places. With no adapter the call fails and
  // leaves the buffer as it was.
  TCHAR mac[13] = u"untouched";
  EXPECT_FALSE(CVoskService::GetMACAddress(mac));
  EXPECT_EQ(std::u16string(mac), u"untouched");
  TCHAR id[33];
  // The identifier call succeeds even without an adapter. The expected text is the MD5 of empty
  // input, so it does not tell such machines apart.
  EXPECT_TRUE(CVoskService::GetMachineID(id));
  EXPECT_EQ(std::u16string(id), u"D41D8CD98F00B204E9800998ECF8427E");

  // The entry imitates a Linux sysfs network interface. The address loses its colons and turns
  // upper case, and the identifier is the MD5 of that text.
  std::filesystem::create_directories(dir_ + "/eth0/device");
  std::ofstream(dir_ + "/eth0/address") << "00:1a:2b:3c:4d:5e\n";
  std::ofstream(dir_ + "/eth0/type") << "1\n";
  std::ofstream(dir_ + "/eth0/ifindex") << "2\n";
  EXPECT_TRUE(CVoskService::GetMACAddress(mac));
  EXPECT_EQ(std::u16string(mac), u"001A2B3C4D5E");
  TCHAR expected[33];
  CVoskEncrypt::MD5Encrypt(u"001A2B3C4D5E", expected);
  EXPECT_TRUE(CVoskService::GetMachineID(id));
  EXPECT_EQ(std::u16string(id), expected);

  TCHAR ex1[33], ex2[33];
  // No fixed value is expected here, so the test asks for the same 32 characters twice.
  EXPECT_TRUE(CVoskService::GetMachineIDEx(ex1));
  EXPECT_TRUE(CVoskService::GetMachineIDEx(ex2));
  EXPECT_EQ(std::u16string(ex1), std::u16string(ex2));
  EXPECT_EQ(std::u16string(ex1).size(), 32u);
}

TEST(ModuleFiles, VersionStampAndWorkDirectory) {
  DWORD version = 0;
  // The Windows-style name and the full path of libUlmarch.so lead to the same version.
  EXPECT_TRUE(CVoskService::GetModuleVersion(u"Ulmarch.dll", version));
  EXPECT_EQ(version, 0x06010100u);
  std::u16string full = win32::Utf8ToUtf16(win32::ProgramFolder() + "/libUlmarch.so");
  EXPECT_TRUE(CVoskService::GetModuleVersion(full.c_str(), version));
  EXPECT_EQ(version, 0x06010100u);
  // The running program exists but yields no version, and the failure resets the output to 0
  // instead of keeping the earlier number.
  EXPECT_FALSE(CVoskService::GetModuleVersion(win32::Utf8ToUtf16(win32::ProgramPath()).c_str(), version));
  EXPECT_EQ(version, 0u);
  EXPECT_FALSE(CVoskService::GetModuleVersion(u"NoSuchModule.dll", version));

  TCHAR folder[512];
  EXPECT_TRUE(CVoskService::GetWorkDirectory(folder, 512));
  EXPECT_EQ(win32::Utf16ToUtf8(folder), win32::ProgramFolder());
  // Five places hold four characters and the terminator. The call still returns true, so a caller
  // cannot tell from the result that the path was cut.
  TCHAR cut[5];
  EXPECT_TRUE(CVoskService::GetWorkDirectory(cut, 5));
  EXPECT_EQ(win32::Utf16ToUtf8(cut), win32::ProgramFolder().substr(0, 4));
}

TEST(DesktopServices, WithoutADisplayTheyFail) {
  // The variable stays unset for tests that run later in this process.
  unsetenv("DISPLAY");
  // The low byte holds the key and the high byte the modifier bits, here 2 and 4 combined to 6.
  EXPECT_FALSE(CVoskService::RegisterHotKey(nullptr, 1, MAKEWORD('K', 0x02 | 0x04)));
  EXPECT_FALSE(CVoskService::UnRegisterHotKey(nullptr, 1));
  EXPECT_FALSE(CVoskService::SetClipboardString(u"text"));
}

TEST(CommandLine, SearchCommandItem) {
  // The size counts the terminator: in 8 places "1234567" fits and "12345678" is refused. A value
  // ends at the next blank or at the end of the line.
  struct Case {
    const char16_t* line;
    const char16_t* item;
    WORD size;
    bool found;
    const char16_t* value;
  } cases[] = {
      {u"Ferrow.exe /Transmittal:0001A2B3 /Other:1", u"/Transmittal:", 32, true, u"0001A2B3"},
      {u"Ferrow.exe /Transmittal:0001A2B3", u"/Transmittal:", 32, true, u"0001A2B3"},  // at the very end
      {u"Ferrow.exe x/Transmittal:0001A2B3", u"/Transmittal:", 32, false, u""},        // not at a piece's start
      {u"Ferrow.exe /transmittal:0001A2B3", u"/Transmittal:", 32, false, u""},         // case counts
      {u"Ferrow.exe /Transmittal:12345678", u"/Transmittal:", 8, false, u""},          // exactly the buffer size
      {u"Ferrow.exe /Transmittal:1234567", u"/Transmittal:", 8, true, u"1234567"},
      {u"Ferrow.exe  /Transmittal:", u"/Transmittal:", 8, true, u""},                 // double blank, empty value
      {u"/Transmittal:12345678 /Transmittal:1", u"/Transmittal:", 8, false, u""},      // the first match decides
      {u"", u"/Transmittal:", 32, false, u""},
      {u"Ferrow.exe /A:1", u"", 32, false, u""},
  };
  CVoskCommandLine line;
  for (const Case& c : cases) {
    TCHAR value[64] = u"";
    EXPECT_EQ(line.SearchCommandItem(c.line, c.item, value, c.size), c.found) << win32::Utf16ToUtf8(c.line);
    // The value is compared only after a match, so the table makes no promise about the buffer
    // after a failure.
    if (c.found) {
      EXPECT_EQ(std::u16string(value), c.value);
    }
  }
  TCHAR value[8];
  EXPECT_FALSE(line.SearchCommandItem(nullptr, u"/A:", value, 8));
  EXPECT_FALSE(line.SearchCommandItem(u"x /A:1", nullptr, value, 8));
}

}  // namespace
