// The engine's file slots end to end: packs over disk, passwords, descrambling,
// paths and searches, through the engine object itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "HGE.h"
#include "PackScramble.h"
#include "PackTestKit.h"
#include "module.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

std::string Gbk(const char* utf8) { return win32::Utf16ToGbk(win32::Utf8ToUtf16(utf8)); }

// A folder inside the program folder, named relative to it.
class EngineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    hge_ = hgeCreate(HGE_VERSION);
    ASSERT_NE(hge_, nullptr);
    std::string pattern = win32::ProgramFolder() + "/engfilesXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    rel_ = root_.filename().string();
  }
  void TearDown() override {
    hge_->Pack_DetachAll();
    hge_->State_SetFlag(HGE_DESCRAMBLE, false);
    hge_->System_Release();
    fs::remove_all(root_);
  }
  // name relative to the program folder, with backslashes as game data has them
  std::string Rel(const std::string& tail) const { return rel_ + "\\" + tail; }
  std::string ReadText(const std::string& name) {
    DWORD size = 0xDEADBEEF;
    void* data = hge_->File_Read(name.c_str(), &size);
    if (data == nullptr) return "<null>";
    std::string text(static_cast<char*>(data), size);
    hge_->File_Release(data);
    return text;
  }
  std::string MakePack(const std::string& file, const std::vector<packtest::Entry>& entries) {
    EXPECT_TRUE(packtest::WriteZip((root_ / file).string(), entries));
    return Rel(file);
  }

  HGE* hge_ = nullptr;
  fs::path root_;
  std::string rel_;
};

TEST_F(EngineFiles, PacksNewestFirstThenDisk) {
  packtest::WriteFile(root_ / "Images" / "BG.png", "disk");
  std::string older = MakePack("Old.zip", {{"Images/BG.png", "old"}, {"only/old.txt", "o"}});
  std::string newer = MakePack("New.zip", {{"images\\bg.PNG", "new"}});
  ASSERT_TRUE(hge_->Pack_Attach(older.c_str()));
  ASSERT_TRUE(hge_->Pack_Attach(newer.c_str()));
  // entry names compared without case, either slash; the pack holds names relative to it
  for (const char* name : {"IMAGES/BG.PNG", "images\\bg.png", "Images/bg.Png"})
    EXPECT_EQ(ReadText(name), "new") << name;
  EXPECT_EQ(ReadText("ONLY\\OLD.TXT"), "o");
  hge_->Pack_Detach(Gbk("").c_str());  // nothing of that name: no change
  hge_->Pack_Detach(newer.c_str());
  EXPECT_EQ(ReadText("images/bg.png"), "old");
  hge_->Pack_DetachAll();
  EXPECT_EQ(ReadText(Rel("images\\bg.png")), "disk");
  EXPECT_EQ(ReadText("images/bg.png"), "<null>");  // not in the program folder itself

  // an absolute name never looks into packs
  ASSERT_TRUE(hge_->Pack_Attach(older.c_str()));
  packtest::WriteFile(root_ / "only" / "old.txt", "abs");
  std::string absolute = (root_ / "only" / "old.txt").string();
  EXPECT_EQ(ReadText(absolute), "abs");
}

TEST_F(EngineFiles, AttachRefusesDuplicatesAndNonPacks) {
  std::string pack = MakePack("Res.zip", {{"a.txt", "a"}});
  EXPECT_TRUE(hge_->Pack_Attach(pack.c_str()));
  std::string upper = rel_ + "/RES.ZIP";
  EXPECT_FALSE(hge_->Pack_Attach(upper.c_str()));  // same file by case and slash
  packtest::WriteFile(root_ / "text.zip", "not a zip");
  EXPECT_FALSE(hge_->Pack_Attach(Rel("text.zip").c_str()));
  EXPECT_EQ(std::string(hge_->System_LastError()), "not a readable zip pack: " + Rel("text.zip"));
  EXPECT_FALSE(hge_->Pack_Attach(Rel("missing.zip").c_str()));
  std::string pack2 = MakePack("Two.zip", {{"a.txt", "a"}});
  EXPECT_FALSE(hge_->Pack_Attach(pack2.c_str(), std::string(64, 'p').c_str()));
  EXPECT_TRUE(hge_->Pack_Attach(pack2.c_str(), std::string(63, 'p').c_str()));
  hge_->Pack_Detach(upper.c_str());  // detach takes the case variant too
  EXPECT_TRUE(hge_->Pack_Attach(pack.c_str()));
}

TEST_F(EngineFiles, EncryptedEntriesAndTheFailureText) {
  // the same relative name in the pack and on disk
  packtest::WriteFile(root_ / "secret.txt", "disk copy");
  std::string name = Rel("secret.txt");
  std::string pack = MakePack("Enc.zip", {{rel_ + "/Secret.txt", "inside the pack", "right"}});
  ASSERT_TRUE(hge_->Pack_Attach(pack.c_str(), "right"));
  EXPECT_EQ(ReadText(name), "inside the pack");
  hge_->Pack_DetachAll();
  // a matching entry that cannot be read ends the read: the disk is not tried
  ASSERT_TRUE(hge_->Pack_Attach(pack.c_str(), "wrong"));
  EXPECT_EQ(ReadText(name), "<null>");
  EXPECT_EQ(std::string(hge_->System_LastError()), Gbk("资源加载失败: ") + name);
  hge_->Pack_DetachAll();
  ASSERT_TRUE(hge_->Pack_Attach(pack.c_str()));  // no password for an encrypted entry
  EXPECT_EQ(ReadText(name), "<null>");
  hge_->Pack_DetachAll();
  EXPECT_EQ(ReadText(name), "disk copy");

  std::string missing = Rel("Nowhere\\无.png");
  std::string missingGbk = Gbk(missing.c_str());
  EXPECT_EQ(hge_->File_Read(missingGbk.c_str(), nullptr), nullptr);
  EXPECT_EQ(std::string(hge_->System_LastError()), Gbk("资源加载失败: ") + missingGbk);
  hge_->File_Release(nullptr);
}

TEST_F(EngineFiles, DiskNamesWithoutCaseAndNeverOutsideTheProgramFolder) {
  packtest::WriteFile(root_ / "Ferrow" / "Images" / "GUI" / "Check.png", "check");
  EXPECT_EQ(ReadText(Rel("ferrow\\images\\gui\\check.png")), "check");
  EXPECT_EQ(ReadText(Rel("FERROW/Images/gui/CHECK.PNG")), "check");
  EXPECT_EQ(ReadText(Rel("Ferrow")), "<null>");  // a folder is no file
  // A program beside its data folder of the same name in another case.
  packtest::WriteFile(root_ / "Dunmere", "program");
  packtest::WriteFile(root_ / "dunmere" / "content.txt", "script");
  EXPECT_EQ(ReadText(Rel("Dunmere\\content.txt")), "script");
  EXPECT_EQ(ReadText(Rel("Dunmere")), "program");
  // climbing out of the program folder is refused
  std::string outside = "..\\" + fs::path(win32::ProgramFolder()).filename().string() + "\\" +
                        Rel("ferrow\\images\\gui\\check.png");
  EXPECT_EQ(ReadText(outside), "<null>");
  EXPECT_STREQ(hge_->File_FullPath(outside.c_str()), "");
  EXPECT_STREQ(hge_->File_FullPath(std::string(300, 'x').c_str()), "");  // too long to hold

  std::string folder = hge_->File_FullPath(nullptr);
  EXPECT_EQ(folder, win32::ProgramFolder() + "/");
  EXPECT_EQ(std::string(hge_->File_FullPath(Rel("FERROW\\images\\New.bmp").c_str())),
            folder + rel_ + "/Ferrow/Images/New.bmp");
}

TEST_F(EngineFiles, DescramblesDiskFilesOnlyWhileTheStateIsOn) {
  std::string plain = "scrambled on disk, plain in memory";
  std::string scrambled = plain;
  ScrambleFileData(reinterpret_cast<BYTE*>(scrambled.data()), DWORD(scrambled.size()));
  packtest::WriteFile(root_ / "data.bin", scrambled);
  std::string pack = MakePack("P.zip", {{"inpack.bin", scrambled}});
  ASSERT_TRUE(hge_->Pack_Attach(pack.c_str()));

  EXPECT_EQ(ReadText(Rel("data.bin")), scrambled);
  hge_->State_SetFlag(HGE_DESCRAMBLE, true);
  EXPECT_EQ(ReadText(Rel("data.bin")), plain);
  EXPECT_EQ(ReadText("inpack.bin"), scrambled);  // pack entries come back as stored
}

TEST_F(EngineFiles, FindFilesAndFoldersByMask) {
  packtest::WriteFile(root_ / "shot000.bmp", "");
  packtest::WriteFile(root_ / "SHOT001.BMP", "");
  packtest::WriteFile(root_ / "readme.txt", "");
  fs::create_directories(root_ / "A");
  fs::create_directories(root_ / "B");

  EXPECT_EQ(hge_->File_FindFiles(nullptr), nullptr);  // no search running
  std::vector<std::string> files;
  for (char* n = hge_->File_FindFiles(Rel("shot???.bmp").c_str()); n; n = hge_->File_FindFiles())
    files.push_back(n);
  EXPECT_EQ(files, (std::vector<std::string>{"shot000.bmp", "SHOT001.BMP"}));
  EXPECT_EQ(hge_->File_FindFiles(), nullptr);

  std::vector<std::string> folders;
  for (char* n = hge_->File_FindFolders(Rel("*").c_str()); n; n = hge_->File_FindFolders())
    folders.push_back(n);
  EXPECT_EQ(folders, (std::vector<std::string>{"A", "B"}));

  // a folder whose GBK name ends in the byte of a backslash
  packtest::WriteFile(root_ / "乗" / "inner.txt", "");
  std::string mask = Gbk(Rel("乗\\*.txt").c_str());
  ASSERT_STREQ(hge_->File_FindFiles(mask.c_str()), "inner.txt");
  EXPECT_STREQ(hge_->File_FindFolders(Gbk(Rel("*").c_str()).c_str()), "A");
  EXPECT_STREQ(hge_->File_FindFolders(), "B");
  EXPECT_STREQ(hge_->File_FindFolders(), Gbk("乗").c_str());

  ASSERT_NE(hge_->File_FindFiles(Rel("*").c_str()), nullptr);
  hge_->System_Close();  // ends the search
  EXPECT_EQ(hge_->File_FindFiles(), nullptr);
  EXPECT_EQ(hge_->File_FindFolders(Rel("missing\\*").c_str()), nullptr);
}

}  // namespace

namespace {

// A loading thread and the engine thread each keep their own path and search buffers,
// and read through packs while the other attaches and detaches them.
TEST_F(EngineFiles, PathsSearchesAndPacksAcrossTwoThreads) {
  for (const char* f : {"a/one.txt", "a/two.txt", "b/three.dat"}) packtest::WriteFile(root_ / f, "disk");
  const std::string pack = MakePack("P.zip", {{"a/one.txt", "pack"}});
  const std::string wantA = std::string(hge_->File_FullPath(Rel("a").c_str()));
  const std::string wantB = std::string(hge_->File_FullPath(Rel("b").c_str()));
  ASSERT_NE(wantA, wantB);
  std::atomic<int> wrong{0};
  std::atomic<bool> stop{false};
  std::thread loader([&] {
    while (!stop) {
      if (wantB != hge_->File_FullPath(Rel("b").c_str())) ++wrong;
      int found = 0;
      for (char* n = hge_->File_FindFiles(Rel("b/*").c_str()); n; n = hge_->File_FindFiles(nullptr)) {
        found += std::string(n) == "three.dat";
        ++found;
      }
      if (found != 2) ++wrong;
      const std::string text = ReadText(Rel("a/one.txt"));
      if (text != "disk" && text != "pack") ++wrong;
    }
  });
  for (int i = 0; i < 200; ++i) {
    if (wantA != hge_->File_FullPath(Rel("a").c_str())) ++wrong;
    int found = 0;
    for (char* n = hge_->File_FindFiles(Rel("a/*.txt").c_str()); n; n = hge_->File_FindFiles(nullptr)) ++found;
    if (found != 2) ++wrong;
    if (i % 2 == 0) EXPECT_TRUE(hge_->Pack_Attach(pack.c_str()));
    else hge_->Pack_Detach(pack.c_str());
  }
  stop = true;
  loader.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
