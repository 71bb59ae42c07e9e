// The administrator window of the beasts game, as small as it can be: no picture of its
// own; it keeps what the game tells it, and each time it is shown it asks the server for
// the table's control state (request kind 6). Threads: the user-interface thread.
#include <cstring>
#include <new>

#include "BeastsProtocol.h"
#include "ClientControl.h"

namespace {

class CClientControl final : public IClientControl {
 public:
  explicit CClientControl(HWND engine) : m_hEngine(engine) {}

  void Release() override { delete this; }
  void ShowControl(bool show) override {
    m_bVisible = show;
    if (!show) return;
    CMD_AdminRecord request{};
    request.cbKind = 6;
    SendMessageW(m_hEngine, IDM_ADMIN_COMMDN, reinterpret_cast<WPARAM>(&request), 0);
  }
  bool IsControlVisible() override { return m_bVisible; }
  bool OnAnswer(const void* record) override {
    if (record) std::memcpy(&m_LastAnswer, record, sizeof(m_LastAnswer));
    return record != nullptr;
  }
  bool MayShow() override { return true; }
  void OnGameStart() override {
    for (LONGLONG& bet : m_lBets) bet = 0;
  }
  void OnBankerChange(INT) override {}
  void OnPlaceBet(BYTE area, LONGLONG score) override {
    if (area >= 1 && area <= AREA_COUNT) m_lBets[area - 1] += score;
  }

 private:
  HWND m_hEngine;
  bool m_bVisible = false;
  CMD_AdminRecord m_LastAnswer{};
  LONGLONG m_lBets[AREA_COUNT] = {};
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IClientControl* CreateClientControl(HWND engineWindow) {
  if (engineWindow == nullptr) return nullptr;
  return new (std::nothrow) CClientControl(engineWindow);
}
