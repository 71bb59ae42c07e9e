/*
 * Runs the component loader against small test libraries, one for each way a load can fail and one
 * that works. The failures are compared by their whole text, which tells at which stage the load
 * stopped. The last test reuses one helper for several loads.
 */
#include <gtest/gtest.h>

#include <string>

#include "ModuleHelpers.h"
#include "module.h"
#include "text.h"

namespace {

// The return type is a string, so the text is copied out before the helper that holds it is
// destroyed.
std::u16string Describe(const WCHAR* library) {
  COstrelManagerHelper helper(library);
  EXPECT_FALSE(helper.LoadComponent());
  EXPECT_EQ(nullptr, helper.GetInterface());
  return helper.GetErrorDescribe();
}

TEST(ComponentLoaderTest, FailuresAreDescribedAndNeverLeaveTheLoader) {
  EXPECT_EQ(u"“NoSuchGame.dll”模块加载失败", Describe(u"NoSuchGame.dll"));
  EXPECT_EQ(u"找不到组件创建函数“CreateOstrelManager”", Describe(u"RoomTestNoFactory.dll"));
  EXPECT_EQ(u"调用函数“CreateOstrelManager”生成对象失败", Describe(u"RoomTestNullFactory.dll"));
  EXPECT_EQ(u"由于“模块配置文件丢失”，组件创建失败", Describe(u"RoomTestThrowText.dll"));
  EXPECT_EQ(u"组件创建函数“CreateOstrelManager”产生未知异常错误，组件创建失败", Describe(u"RoomTestThrowOther.dll"));
}

TEST(ComponentLoaderTest, NamesThatCouldReachOutsideTheProgramFolderAreRefused) {
  // The full path names the library that the last test loads, so the refusal comes from the
  // separators and not from a missing file.
  std::string here = win32::ProgramFolder() + "/libRoomTestGame.so";
  for (const std::u16string& name : {win32::Utf8ToUtf16(here), std::u16string(u"../bin/RoomTestGame.dll"),
                                     std::u16string(u"./RoomTestGame.dll"), std::u16string(u"sub\\RoomTestGame.dll"),
                                     std::u16string(u"..RoomTestGame.dll"), std::u16string()}) {
    SCOPED_TRACE(win32::Utf16ToUtf8(name));
    EXPECT_EQ(u"“" + name + u"”模块加载失败", Describe(name.c_str()));
    EXPECT_FALSE(CTempldateHelperBase::IsSafeLibraryName(name));
  }
  EXPECT_TRUE(CTempldateHelperBase::IsSafeLibraryName(u"RoomTestGame.dll"));
}

TEST(ComponentLoaderTest, LongDescriptionsAreCutAt127Characters) {
  std::u16string name(200, u'长');
  std::u16string described = Describe(name.c_str());
  EXPECT_EQ(127u, described.size());
  // The opening quote takes one place, which leaves 126 of the 200 characters; the closing quote
  // and the rest of the message are cut off.
  EXPECT_EQ(u"“" + std::u16string(126, u'长'), described);
}

TEST(ComponentLoaderTest, LoadsAModuleAndALoadAgainStartsFromNothing) {
  COstrelManagerHelper helper(u"RoomTestGame.dll");
  ASSERT_TRUE(helper.LoadComponent()) << win32::Utf16ToUtf8(helper.GetErrorDescribe());
  tagOstrelAttrib attrib{};
  helper->GetOstrelAttrib(attrib);
  EXPECT_EQ(101, attrib.wKindID);
  EXPECT_EQ(u"测试游戏", std::u16string(attrib.szGameName));
  IOstrelManager* first = helper.GetInterface();
  // The second load releases the first object, so the pointer in first must not be used from here
  // on.
  ASSERT_TRUE(helper.LoadComponent());
  EXPECT_NE(nullptr, helper.GetInterface());
  EXPECT_EQ(u"", std::u16string(helper.GetErrorDescribe()));
  (void)first;
  // Without a second argument the factory name stays. The old component is still loaded here; the
  // next LoadComponent closes it before it fails on the new name.
  helper.SetModuleCreateInfo(u"NoSuchGame.dll");
  EXPECT_FALSE(helper.LoadComponent());
  EXPECT_EQ(nullptr, helper.GetInterface());
  EXPECT_FALSE(helper.IsLoaded());

  CDataBaseHelper database;
  ASSERT_TRUE(database.LoadComponent()) << win32::Utf16ToUtf8(database.GetErrorDescribe());
  EXPECT_NE(nullptr, database.GetInterface());
}

}  // namespace
