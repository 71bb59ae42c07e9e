// A game server module for the module manager's tests. Built several times: a good
// module (with or without its custom-rule page, few or many chairs) and broken ones.
#include <cstring>
#include <stdexcept>

#include "CEdit.h"
#include "ModuleInterfaces.h"

namespace {

#ifndef TEST_CHAIRS
// The build can set its own chair count; without one the module reports 4, which is the number the
// wizard test expects to see for the test game.
#define TEST_CHAIRS 4
#endif

// TestManager holds this page as a plain member and hands out its address, so the page lives
// exactly as long as its manager.
class TestCustomRule : public IModuleCustomRule {
 public:
  // Nothing is freed here because the object was not allocated on its own; deleting it would
  // corrupt the manager around it.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD) override {
    // The cast comes before the conversion to void*, so the caller must cast the answer back to
    // exactly IModuleCustomRule*.
    return guid == IID_IModuleCustomRule || guid == IID_IUnknownEx ? static_cast<IModuleCustomRule*>(this) : nullptr;
  }
  // The first byte of the block is kept in an edit as a number; 0 is refused.
  bool SaveCustomRule(BYTE* rule, WORD size) override {
    // A block without room for one byte, or a page whose edit does not exist, is refused before
    // the block is touched.
    if (size < 1 || !edit_.IsWindow()) return false;
    int value = 0;
    std::u16string text = edit_.GetWindowText();
    // Digits are gathered from left to right: "25" gives 2, then 2 * 10 + 5 = 25. An empty text
    // leaves 0 and is refused by the range check below.
    for (char16_t c : text) value = value * 10 + (c - u'0');
    // The value has to fit one byte, so 255 is the last number accepted.
    if (value <= 0 || value > 255) return false;
    rule[0] = static_cast<BYTE>(value);
    return true;
  }
  bool DefaultCustomRule(BYTE* rule, WORD size) override {
    // The block is cleared first, so the bytes between the two marks are zero whatever the caller
    // had in them. The 7 is what the page then shows and what the wizard test finds in the stored
    // option.
    std::memset(rule, 0, size);
    rule[0] = 7;
    rule[size - 1] = 0xAB;
    return true;
  }
  HWND CreateCustomRule(HWND parentHandle, RECT rect, BYTE* rule, WORD) override {
    CWnd parent;
    if (!parent.AttachHandle(parentHandle)) return nullptr;
    // An edit left from an earlier call is destroyed first, so the page can be created again with
    // the same member.
    edit_.DestroyWindow();
    if (!edit_.Create(ES_NUMBER, RECT{rect.left + 10, rect.top + 10, rect.right - 10, rect.top + 34}, &parent, 4711))
      return nullptr;
    std::string number = std::to_string(rule[0]);
    edit_.SetWindowText(std::u16string(number.begin(), number.end()));
    HWND handle = edit_.GetSafeHwnd();
    // Detaching gives up ownership, and attaching the same handle again lets SaveCustomRule still
    // read the edit. Without the second step its IsWindow check would refuse to save.
    edit_.Detach();  // the page owns the window from now on
    edit_.AttachHandle(handle);
    return handle;
  }

 private:
  CEdit edit_;
};

class TestManager final : public IOstrelManager {
 public:
  // The factory allocates the manager with new, so this call ends it and its rule page; no pointer
  // to either may be used afterwards.
  void Release() override { delete this; }
  void* QueryInterface(const GUID& guid, DWORD) override {
    if (guid == IID_IOstrelManager || guid == IID_IUnknownEx) return static_cast<IOstrelManager*>(this);
#ifdef TEST_CUSTOM_RULE
    // Builds without TEST_CUSTOM_RULE fall through to nullptr here, which is how a module says it
    // has no page of its own.
    if (guid == IID_IModuleCustomRule) return static_cast<IModuleCustomRule*>(&rule_);
#endif
    return nullptr;
  }
  void* CreateAndroidUserSink(const GUID&, DWORD) override { return nullptr; }
  bool GetOstrelAttrib(tagOstrelAttrib& attrib) override {
    attrib.wKindID = TEST_KIND;
    attrib.wChairCount = TEST_CHAIRS;
    attrib.wSupporType = GAME_GENRE_GOLD | GAME_GENRE_SCORE | GAME_GENRE_EDUCATE;
    std::u16string name = TEST_NAME;
    // At most 31 characters are copied and copy adds no terminator, so this and the names below
    // rely on the caller passing a zeroed structure.
    name.copy(attrib.szGameName, 31);
    attrib.cbAndroidUser = 1;
    attrib.cbDynamicJoin = 1;
    attrib.cbOffLineTrustee = 0;
    attrib.dwServerVersion = 0x06010100;
    std::u16string(u"TestGameDB").copy(attrib.szDataBaseName, 31);
    std::u16string(TEST_LIBRARY).copy(attrib.szServerDLLName, 31);
    std::u16string(u"TestGame.exe").copy(attrib.szClientEXEName, 31);
    return true;
  }
  // New rooms get robots allowed and an attach right; every room a minimum of players.
  bool RectifyServiceOption(tagOstrelOption& option) override {
    // Server id 0 stands for a room not stored yet. The bit is added with |=, so rules already
    // chosen are kept, and the two fields below are filled just when they are zero.
    if (option.wServerID == 0) option.dwServerRule |= SR_ALLOW_ANDROID_ATTEND;
    if (option.dwAttachUserRight == 0) option.dwAttachUserRight = 0x10;
    if (option.wMaxPlayer == 0) option.wMaxPlayer = TEST_CHAIRS;
    return true;
  }
  void* CreateTableFrameSink(const GUID&, DWORD) override { return nullptr; }

 private:
#ifdef TEST_CUSTOM_RULE
  TestCustomRule rule_;
#endif
};

}  // namespace

#ifndef TEST_NO_FACTORY
// C linkage and default visibility keep the symbol findable by its plain name after loading. With
// TEST_NO_FACTORY the symbol is absent, and the other switches make the call itself fail.
extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& guid, DWORD version) {
#if defined(TEST_THROW_TEXT)
  throw std::runtime_error("模块配置文件丢失");
#elif defined(TEST_THROW_OTHER)
  // An int is not a std::exception, so a loader that catches just that type would let this one
  // through.
  throw 42;
#elif defined(TEST_NULL_FACTORY)
  return nullptr;
#else
  auto* manager = new TestManager;
  void* answer = manager->QueryInterface(guid, version);
  // With an unknown interface id nobody else holds the new manager, so it is released here before
  // the null answer goes back.
  if (!answer) manager->Release();
  return answer;
#endif
}
#endif
