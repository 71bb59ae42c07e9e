// libBeastsServer.so: the beasts table as far as its client needs to open: the free
// scene (681 bytes, all zero: no bets, no history) to whoever opens the game side. Bets
// and rounds are not played; game messages are taken and left unanswered. No robots.
#include <new>

#include "ModuleInterfaces.h"
#include "RoomProtocol.h"
#include "text.h"

namespace {

inline constexpr WORD kBeastsKindID = 124;
inline constexpr WORD kBeastsChairs = 100;
inline constexpr WORD kFreeSceneSize = 681;

// One table's logic. It deletes itself in Release, so it must live on the heap and must not be
// used after that call.
class CTableFrameSink final : public ITableFrameSink {
 public:
  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override {
    // Each macro returns from the function when its interface is the one asked for; the null below
    // is the answer for any other.
    QUERYINTERFACE(ITableFrameSink, Guid, dwQueryVer);
    QUERYINTERFACE_IUNKNOWNEX(ITableFrameSink, Guid, dwQueryVer);
    return nullptr;
  }
  // Fails when the given object has no ITableFrame. The scene is sent through this pointer without
  // a further check, so a table must not be used after a failure here.
  bool InitializeSink(IUnknownEx* pIUnknownEx) override {
    m_pITableFrame = QueryInterfaceOf<ITableFrame>(pIUnknownEx);
    return m_pITableFrame != nullptr;
  }
  void RepositionSink() override {}
  bool OnEventGameStart() override { return true; }
  bool OnEventGameConclude(WORD, IServerUserItem*, BYTE) override { return true; }
  bool OnEventSendGameScene(WORD wChairID, IServerUserItem*, BYTE, bool) override {
    // The empty braces zero all 681 bytes, which is the whole content of the scene.
    BYTE scene[kFreeSceneSize] = {};
    return m_pITableFrame->SendTableMessage(wChairID, SUB_GF_GAME_SCENE, scene, sizeof scene, MDM_GF_FRAME);
  }
  // No timer is set in this class, so none is claimed as handled.
  bool OnTimerMessage(DWORD, DWORD) override { return false; }
  bool OnGameMessage(WORD, VOID*, WORD, IServerUserItem*) override { return true; }
  bool OnActionUserSitDown(WORD, IServerUserItem*, bool) override { return true; }
  bool OnActionUserStandUp(WORD, IServerUserItem*, bool) override { return true; }
  bool OnActionUserOnReady(WORD, IServerUserItem*) override { return true; }

 private:
  ITableFrame* m_pITableFrame = nullptr;
};

// Describes the module to the server and makes its table sinks. Like them, it deletes itself in
// Release.
class CGameServiceManager final : public IOstrelManager {
 public:
  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override {
    QUERYINTERFACE(IOstrelManager, Guid, dwQueryVer);
    QUERYINTERFACE_IUNKNOWNEX(IOstrelManager, Guid, dwQueryVer);
    return nullptr;
  }
  // No robot sink is ever made, in keeping with cbAndroidUser = 0 in the attributes.
  void* CreateAndroidUserSink(const GUID&, DWORD) override { return nullptr; }
  bool GetOstrelAttrib(tagOstrelAttrib& a) override {
    a.wKindID = kBeastsKindID;
    a.wChairCount = kBeastsChairs;
    a.wSupporType = GAME_GENRE_GOLD;
    CopyText(a.szGameName, u"飞禽走兽");
    a.cbAndroidUser = 0;
    a.cbDynamicJoin = 1;
    a.cbOffLineTrustee = 0;
    a.dwServerVersion = 0x06010100;
    a.dwClientVersion = 0x06070001;
    CopyText(a.szDataBaseName, u"halvik");
    CopyText(a.szServerDLLName, u"BeastsServer.dll");
    CopyText(a.szClientEXEName, u"Skellan.exe");
    return true;
  }
  bool RectifyServiceOption(tagOstrelOption& o) override {
    // Raises values that are too low and keeps the others: a cell score of 0 or -5 becomes 1,
    // while 50 stays 50.
    if (o.lCellScore < 1) o.lCellScore = 1;
    if (o.wTableCount == 0) o.wTableCount = 1;
    return true;
  }
  // The caller owns the result and ends it with Release. Null means either no memory or an
  // interface the sink does not have.
  void* CreateTableFrameSink(const GUID& Guid, DWORD dwQueryVer) override {
    auto* sink = new (std::nothrow) CTableFrameSink();
    if (sink == nullptr) return nullptr;
    void* face = sink->QueryInterface(Guid, dwQueryVer);
    // Without an interface the caller has nothing to release, so the new sink must be freed here
    // or it would leak.
    if (face == nullptr) sink->Release();
    return face;
  }
};

}  // namespace

// C linkage keeps the name unmangled, so that it can be looked up in the library by its plain
// name, and the default visibility keeps it exported even in a build that hides symbols. Ownership
// and failures are as for CreateTableFrameSink.
extern "C" __attribute__((visibility("default"))) void* CreateOstrelManager(const GUID& Guid, DWORD dwInterfaceVer) {
  auto* manager = new (std::nothrow) CGameServiceManager();
  if (manager == nullptr) return nullptr;
  void* face = manager->QueryInterface(Guid, dwInterfaceVer);
  if (face == nullptr) manager->Release();
  return face;
}
