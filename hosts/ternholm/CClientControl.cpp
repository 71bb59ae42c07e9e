// The shark game's administrator window, a plain stand-in: no picture of its own; it
// keeps what the game tells it and, each time it is shown, asks the server for the
// table's state with one 12-byte request. Threads: the user-interface thread.
#include <cstring>
#include <new>

#include "CDrovenView.h"
#include "ClientControl.h"

namespace {

// What the last window saw (tests read it through TernholmRecord).
struct Record {
  int shown = 0;
  int betStarts = 0;
  int bets = 0;
  BYTE lastArea = 0;
  SCORE lastAmount = 0;
  int bankerChanges = 0;
  BYTE answer[12] = {};
};
Record g_Record;

class CClientControl final : public IClientControl {
 public:
  explicit CClientControl(CDrovenView* view) : m_pView(view) { g_Record = Record{}; }

  void Release() override { delete this; }
  void OnAdminResult(const BYTE data[12]) override { std::memcpy(g_Record.answer, data, 12); }
  void OnShown() override {
    ++g_Record.shown;
    BYTE request[12] = {1};
    m_pView->SendEngineMessage(WM_USER + 1000, reinterpret_cast<WPARAM>(request), 0);
  }
  void OnBetStart() override { ++g_Record.betStarts; }
  void OnPlaceBet(BYTE area, SCORE amount) override {
    ++g_Record.bets;
    g_Record.lastArea = area;
    g_Record.lastAmount = amount;
  }
  void OnBankerChange(BYTE) override { ++g_Record.bankerChanges; }
  bool IsShown() const override { return m_bShown; }
  void Show(bool show) override { m_bShown = show; }

 private:
  CDrovenView* m_pView;
  bool m_bShown = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IClientControl* CreateClientControl(CWnd* view) {
  auto* frameView = dynamic_cast<CDrovenView*>(view);
  if (frameView == nullptr) return nullptr;
  return new (std::nothrow) CClientControl(frameView);
}

extern "C" __attribute__((visibility("default"))) void TernholmRecord(int* shown, int* bets, BYTE* area,
                                                                      SCORE* amount, BYTE* answer) {
  *shown = g_Record.shown;
  *bets = g_Record.bets;
  *area = g_Record.lastArea;
  *amount = g_Record.lastAmount;
  std::memcpy(answer, g_Record.answer, 12);
}
