/*
 * Checks the adapter search against a made-up network folder, and the version reader against a
 * stamped library and damaged copies of it. FakeNet builds the folder that ReadAdapterAddress is
 * pointed at; adapters pile up within a test, so an expectation depends on those added before it.
 * The stamped library must lie in the program's folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "module.h"
#include "sysinfo.h"

namespace fs = std::filesystem;

namespace {

class FakeNet : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char pattern[] = "/tmp/sysinfo_net_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  void Adapter(const std::string& name, int index, const std::string& address, bool device, int type = 1) {
    fs::create_directories(root_ + "/" + name);
    std::ofstream(root_ + "/" + name + "/address") << address << "\n";
    std::ofstream(root_ + "/" + name + "/ifindex") << index << "\n";
    std::ofstream(root_ + "/" + name + "/type") << type << "\n";
    // ReadAdapterAddress tests only that the entry exists, so a plain folder will do.
    if (device) fs::create_directories(root_ + "/" + name + "/device");
  }
  std::string Read() {
    BYTE mac[6] = {};
    if (!win32::ReadAdapterAddress(mac, root_)) return "none";
    // Twelve digits and a closing zero; each later snprintf overwrites the zero before it.
    char text[13];
    for (int i = 0; i < 6; ++i) std::snprintf(text + 2 * i, 3, "%02X", mac[i]);
    return text;
  }
  std::string root_;
};

TEST_F(FakeNet, FirstRealAdapterWins) {
  EXPECT_EQ(Read(), "none");
  Adapter("lo", 1, "00:00:00:00:00:00", false, 772);
  Adapter("veth9", 2, "aa:aa:aa:aa:aa:aa", false);
  EXPECT_EQ(Read(), "none");  // loopback and plainly virtual adapters never count
  Adapter("ens5", 7, "0a:1b:2c:3d:4e:5f", false);
  EXPECT_EQ(Read(), "0A1B2C3D4E5F");  // no device-backed adapter: the next best
  Adapter("eth1", 4, "02:00:00:00:00:04", true);
  // Index 3 would beat eth1's 4 if the address were not all zeros.
  Adapter("eth0", 3, "00:00:00:00:00:00", true);  // no address
  Adapter("wlan0", 9, "02:00:00:00:00:09", true);
  Adapter("ib0", 2, "80:00:00:00:00:00:00:00", true, 32);
  EXPECT_EQ(Read(), "020000000004");
  // Index 1 would win among the device-backed adapters if the address could be parsed.
  Adapter("eth2", 1, "not an address", true);
  EXPECT_EQ(Read(), "020000000004");
  BYTE mac[6];
  EXPECT_FALSE(win32::ReadAdapterAddress(mac, root_ + "/missing"));
  win32::ReadAdapterAddress(mac);  // the machine's own: any answer, no crash
}

TEST(ModuleVersion, StampIsReadFromTheFile) {
  std::string stamped = win32::ProgramFolder() + "/libHalvikStampTest.so";
  DWORD version = 0;
  WORD parts[4] = {};
  ASSERT_TRUE(win32::ReadModuleVersion(stamped, version, parts));
  EXPECT_EQ(version, 0x07022C04u);  // 7.2.300.4: low bytes of each part
  EXPECT_EQ(parts[0], 7);
  EXPECT_EQ(parts[2], 300);

  // A non-zero start shows that a failure clears it.
  version = 5;
  EXPECT_FALSE(win32::ReadModuleVersion(win32::ProgramPath(), version));  // the test program has none
  EXPECT_EQ(version, 0u);
  EXPECT_FALSE(win32::ReadModuleVersion("/nonexistent/libX.so", version));
}

TEST(ModuleVersion, DamagedFilesAreRefusedSafely) {
  char pattern[] = "/tmp/sysinfo_elf_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  std::ifstream in(win32::ProgramFolder() + "/libHalvikStampTest.so", std::ios::binary);
  std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 64u);
  auto check = [&](const std::string& bytes) {
    std::ofstream(dir + "/f", std::ios::binary | std::ios::trunc) << bytes;
    DWORD version = 1;
    bool ok = win32::ReadModuleVersion(dir + "/f", version);
    return ok ? version : 0xDEADu;
  };
  EXPECT_EQ(check("not an elf file at all"), 0xDEADu);
  // Starts like an ELF file but is shorter than the 52 bytes read first.
  EXPECT_EQ(check(good.substr(0, 40)), 0xDEADu);
  std::string huge = good;
  for (int i = 0x28; i < 0x30; ++i) huge[i] = '\xFF';  // section headers far past the end
  EXPECT_NE(check(huge), 0x07022C04u + 1);            // any answer, no crash
  std::string noSections = good;
  // Bytes 0x28 to 0x2F hold the section table's offset in a 64-bit file; zero skips the section
  // walk.
  for (int i = 0x28; i < 0x30; ++i) noSections[i] = 0;  // found through the note segment
  EXPECT_EQ(check(noSections), 0x07022C04u);
  fs::remove_all(dir);
}

}  // namespace
