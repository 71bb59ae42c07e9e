/*
 * Plays one robot seat by answering the table's messages. The configuration seeds the fire token,
 * sets the multiple and starts the timer; from then on each pulse sets the timer again and may
 * send a shot. Traces fill a short list of fish ids, and the confirmation of the robot's own shot
 * turns the newest of them into a hit. InitializeAndroidSink has to succeed before timers or
 * messages arrive, since both go through the interface it stores.
 */
#include "CAndroidUserItemSink.h"

#include <cstring>

namespace {

constexpr std::size_t kFishRemembered = 16;

}  // namespace

void* CAndroidUserItemSink::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IAndroidGameSink, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IAndroidGameSink, Guid, dwQueryVer);
  return nullptr;
}

bool CAndroidUserItemSink::InitializeAndroidSink(IUnknownEx* pIUnknownEx) {
  m_pIAndroidUserItem = QueryInterfaceOf<IAndroidUserItem>(pIUnknownEx);
  return m_pIAndroidUserItem != nullptr;
}

// The multiple and the shot counter stay, so shot ids go on rising after a reset.
bool CAndroidUserItemSink::ResetAndroidSink() {
  m_Token.Reset();
  m_Fish.clear();
  return true;
}

// Only the size is checked: the robot takes nothing from the scene and waits for the configuration
// that follows it.
bool CAndroidUserItemSink::OnEventSceneMessage(BYTE, bool bLookonOther, VOID*, WORD wDataSize) {
  return bLookonOther || wDataSize == sizeof(FishTwoSceneRecord);
}

// The newest id is at the back, and the 17th pushes out the oldest at the front. An id told twice
// is held twice.
void CAndroidUserItemSink::Remember(DWORD fishID) {
  m_Fish.push_back(fishID);
  if (m_Fish.size() > kFishRemembered) m_Fish.pop_front();
}

bool CAndroidUserItemSink::OnEventTimer(UINT nTimerID) {
  if (nTimerID != IDI_FIRE) return false;
  // Set again before the checks below, so a pulse without a token or fish skips one shot and does
  // not end the firing.
  m_pIAndroidUserItem->SetGameTimer(IDI_FIRE, kFireSeconds);
  if (!m_Token.Known() || m_Fish.empty()) return true;
  // The counter is raised before use, so the first shot is 1: the table reads 0 as no id and
  // numbers the bullet itself.
  FishTwoFire fire{m_Token.Value(), 0, 0.0f, static_cast<DWORD>(m_nMultiple), 0, ++m_dwShots};
  return m_pIAndroidUserItem->SendSocketData(SUB_C_FIRE, &fire, sizeof fire);
}

bool CAndroidUserItemSink::OnEventGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  const auto* data = static_cast<const BYTE*>(pData);
  switch (wSubCmdID) {
    case SUB_S_GAME_CONFIG: {
      if (wDataSize != sizeof(FishTwoConfig)) return false;
      FishTwoConfig config;
      std::memcpy(&config, data, sizeof config);
      m_Token.SetSeed(config.tokenValue);
      // At least 1, because the table does not confirm a shot with a smaller multiple.
      m_nMultiple = config.minMultiple > 0 ? config.minMultiple : 1;
      m_pIAndroidUserItem->SetGameTimer(IDI_FIRE, kFireSeconds);
      // A seat starts with little or nothing: the robot brings its score on.
      CMD_C_ScoreSync exchange{1, 1};
      return m_pIAndroidUserItem->SendSocketData(SUB_C_SCORE_SYNC, &exchange, sizeof exchange);
    }
    case SUB_S_TOKEN: {
      if (wDataSize != sizeof(FishTwoToken)) return false;
      FishTwoToken token;
      std::memcpy(&token, data, sizeof token);
      m_Token.SetSeed(token.value);
      return true;
    }
    case SUB_S_FISH_TRACE: {
      // One message carries several records back to back; an empty one passes and adds nothing.
      if (wDataSize % sizeof(FishTwoTrace) != 0) return false;
      for (std::size_t at = 0; at < wDataSize; at += sizeof(FishTwoTrace)) {
        FishTwoTrace trace;
        std::memcpy(&trace, data + at, sizeof trace);
        Remember(trace.fishID);
      }
      return true;
    }
    case SUB_S_FISH_TRACE_TIMED: {
      if (wDataSize % sizeof(CMD_S_FishTraceTimed) != 0) return false;
      for (std::size_t at = 0; at < wDataSize; at += sizeof(CMD_S_FishTraceTimed)) {
        CMD_S_FishTraceTimed trace;
        std::memcpy(&trace, data + at, sizeof trace);
        Remember(trace.fishID);
      }
      return true;
    }
    case SUB_S_CATCH_FISH: {
      if (wDataSize != sizeof(CMD_S_CatchFish)) return false;
      CMD_S_CatchFish caught;
      std::memcpy(&caught, data, sizeof caught);
      const DWORD id = caught.fishID;
      // Takes out each copy of the id, so the next hit is not aimed at a fish already caught.
      std::erase(m_Fish, id);
      return true;
    }
    case SUB_S_SCENE_SWITCH:
      m_Fish.clear();
      return true;
    case SUB_S_SPECIAL_CATCH: {
      // Its own special catch: the fish it has heard of are its area; the table keeps those
      // the kind's rule takes.
      if (wDataSize != sizeof(CMD_S_SpecialCatch)) return false;
      CMD_S_SpecialCatch special;
      std::memcpy(&special, data, sizeof special);
      if (special.chair != m_pIAndroidUserItem->GetChairID()) return true;
      CMD_C_SpecialCatch area{};
      area.chair = special.chair;
      area.fishID = special.fishID;
      area.level = 1;
      for (DWORD id : m_Fish)
        if (id != special.fishID) area.ids[area.count++] = id;
      // Only the ids filled in are sent: 14 bytes, then 4 for each, so 3 fish make 26 bytes. The
      // list holds 16 at most, which bounds the count too.
      return m_pIAndroidUserItem->SendSocketData(SUB_C_SPECIAL_CATCH, &area,
                                                 static_cast<WORD>(14 + 4 * area.count));
    }
    case SUB_S_USER_FIRE: {
      if (wDataSize != sizeof(CMD_S_UserFire)) return false;
      CMD_S_UserFire shot;
      std::memcpy(&shot, data, sizeof shot);
      // The table tells of other seats' shots as well; only the robot's own, once confirmed,
      // becomes a hit.
      if (shot.chair != m_pIAndroidUserItem->GetChairID() || !shot.confirm || m_Fish.empty()) return true;
      CMD_C_HitFish hit{shot.chair, static_cast<DWORD>(shot.bulletKind), shot.bulletID,
                        static_cast<DWORD>(shot.multiple), 1, {m_Fish.back(), 0}};
      return m_pIAndroidUserItem->SendSocketData(SUB_C_HIT_FISH, &hit, sizeof hit);
    }
    default:
      return true;
  }
}
