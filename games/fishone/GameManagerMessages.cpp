// The handlers of the server's messages. The dispatch has checked each record's size
// rule; the handlers range-check every value that indexes a table or names a chair.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "FishKinds.h"
#include "FishOneWindows.h"
#include "GameManager.h"
#include "KernelLog.h"
#include "clock.h"
#include "text.h"

namespace {

// Copies the bytes instead of casting the pointer, because a record inside a message need not be
// aligned for T. It reads sizeof(T) bytes without knowing the message's length, so the size must
// be settled before the call, and T must be trivially copyable.
template <typename T>
T Record(const BYTE* data) {
  T value;
  std::memcpy(&value, data, sizeof(T));
  return value;
}

bool ValidKind(int kind) { return kind >= 0 && kind < kFishKinds; }
// Whether every one of the n records of a trace message names a kind of the table.
template <typename T>
bool KindsValid(const BYTE* data, std::size_t n) {
  // With n at 0 the loop does not run and the result is true; the trace handlers then queue an
  // empty list.
  for (std::size_t i = 0; i < n; ++i)
    if (!ValidKind(Record<T>(data + i * sizeof(T)).kind)) return false;
  return true;
}
// The chair is unsigned, so the upper bound is the only test needed.
bool ValidChair(std::uint16_t chair) { return chair < kFishChairs; }
// Entry f is the exact number of fish in formation f. OnSubSceneSwitch refuses any other count, so
// formation 3 must bring 64 fish.
constexpr int kFormationCounts[8] = {210, 214, 242, 64, 236, 258, 277, 183};

}  // namespace

// The kind indexes fishTable_ unchecked, so callers validate it first. Speed is a parameter of its
// own because a scene switch replaces the table's speed for some formations.
std::shared_ptr<Fish> GameManager::MakeFish(int kind, std::uint32_t id, float speed) {
  const FishKindValues& v = fishTable_[kind];
  return layers_.fish->CreateFish(kind, id, v.multiple, speed, v.hitWidth, v.hitHeight, v.fifth);
}

// The two trace messages announce slightly different kinds: 46 only when timed, 54 only when not.
// Kind 52 is announced for both and is the only one that also plays a sound here; kinds outside
// the lists leave no entry.
void GameManager::NoteArrival(int kind, bool timed) {
  if (kind == 52) {
    arrivals_.push_back(kind);
    layers_.sounds->PlayEffect(24);
    return;
  }
  bool announced =
      timed ? ((kind >= 17 && kind <= 20) || (kind >= 40 && kind <= 43) || (kind >= 46 && kind <= 49) || kind == 53)
            : ((kind >= 17 && kind <= 20) || (kind >= 40 && kind <= 43) || (kind >= 47 && kind <= 49) || kind == 53 ||
               kind == 54);
  if (announced) arrivals_.push_back(kind);
}

// Unpacks one flat array of integers. Entries 0 to 10 are single settings, five fish blocks follow
// from 11 with their starts 55 apart, and two bullet blocks start at 286 and 294. The speed of
// fish kind 3, for example, is v[69].
bool GameManager::OnSubGameConfig(const BYTE* d, WORD) {
  const auto config = Record<CMD_S_GameConfig>(d);
  const INT* v = config.values;
  exchangeUser_ = v[0];
  exchangeFish_ = v[1];
  spare2_ = v[2];
  spare3_ = v[3];
  minMultiple_ = v[4];
  maxMultiple_ = v[5];
  ownMultiple_ = v[4];
  areaBound_ = v[8];
  spare9_ = v[9];
  if (v[10] != 0) {
    // The setting is a duration in milliseconds; it is kept as the tick at which it runs out,
    // which OnSubUserFire compares with the current tick.
    deadline_ = GetTickCount() + static_cast<std::uint32_t>(v[10]);
    layers_.cannons->SetDeadline(deadline_);
  } else {
    // No deadline: none is kept either, so shots are not blocked without a countdown.
    deadline_ = 0;
    layers_.cannons->SetDeadline(0);
  }
  // Integer division keeps the group of four the type is in, and Band picks the place within it:
  // type 6 with a band of 1 becomes 4 * 1 + 1 = 5.
  ownType_ = 4 * (ownType_ / 4) + Band(ownMultiple_);
  // All six chairs start from the own seat's type and multiple; later messages change them one
  // chair at a time.
  for (WORD chair = 0; chair < 6; ++chair) {
    layers_.cannons->SetCannonType(chair, ownType_);
    layers_.cannons->SetCannonMultiple(chair, ownMultiple_);
  }
  bombWidth_ = static_cast<float>(v[6]) * sx_;
  bombHeight_ = static_cast<float>(v[7]) * sy_;
  layers_.fish->SetAreaRules(bombWidth_, bombHeight_, areaBound_);
  // The float settings travel as bit patterns in integer slots, so they are copied bit by bit. A
  // plain cast would convert the number instead: the bits 0x3F800000 must give 1.0, not
  // 1065353216.
  auto asFloat = [](INT bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  };
  // Only the hit height scales with the window's height; speed, hit width and the fifth value
  // scale with its width.
  for (int k = 0; k < kFishKinds; ++k) {
    fishTable_[k].multiple = v[11 + k];
    fishTable_[k].speed = asFloat(v[66 + k]) * sx_;
    fishTable_[k].hitWidth = asFloat(v[121 + k]) * sx_;
    fishTable_[k].hitHeight = asFloat(v[176 + k]) * sy_;
    fishTable_[k].fifth = asFloat(v[231 + k]) * sx_;
  }
  for (int b = 0; b < kBulletKinds; ++b) {
    bulletTable_[b].speed = asFloat(v[286 + b]) * sx_;
    bulletTable_[b].netRadius = asFloat(v[294 + b]) * sx_;
  }
  return true;
}

// Creates the fish at once and leaves their paths to the worker: each request carries the fish it
// belongs to, and the whole batch is queued in one call after the loop. The record's own points
// describe the path here, unlike in OnSubFishTraceTimed.
bool GameManager::OnSubFishTrace(const BYTE* d, WORD s) {
  // Traces that arrive during a scene switch are dropped but still reported as handled; false is
  // kept for messages that are refused.
  if (scene_.IsSwitching()) return true;
  const std::size_t n = s / sizeof(CMD_S_FishTrace);
  // The whole message or nothing: a kind outside the table refuses it.
  if (!KindsValid<CMD_S_FishTrace>(d, n)) return false;
  std::vector<FishPathRequest> requests;
  for (std::size_t i = 0; i < n; ++i) {
    const auto t = Record<CMD_S_FishTrace>(d + i * sizeof(CMD_S_FishTrace));
    FishPathRequest r;
    // The record holds three points; a larger count builds nothing.
    r.count = t.count;
    // The points are stored as x, y pairs, so point p sits at 2p and 2p + 1. A count of zero or
    // less copies nothing.
    for (int p = 0; p < 3 && p < t.count; ++p) {
      r.x[p] = t.points[2 * p] * sx_;
      r.y[p] = t.points[2 * p + 1] * sy_;
    }
    if (t.count > 3) r.count = 0;
    r.creationTick = t.creationTick;
    auto fish = MakeFish(t.kind, t.fishID, fishTable_[t.kind].speed);
    fish->SetPathKind(t.pathKind);
    r.pathIndex = 0;
    r.fish = fish;
    requests.push_back(std::move(r));
    NoteArrival(t.kind, false);
    if (t.kind == 19 || t.kind == 20 || t.kind == 48 || t.kind == 49 || t.kind == 53)
      layers_.sounds->PlayFishSound(t.kind);
    // The offset is the local tick minus the server's tick minus the latency: 10000 - 9400 - 100
    // gives 500. An offset of 0 counts as not yet set, so any record may fill it. After that only
    // a looker-on with a latency under 500 refreshes it, from the first record of a message.
    if ((kernel_.IsLookonMode() && latency_ < 500 && i == 0) || clock_.ClockOffset() == 0) {
      clock_.SetClockOffset(static_cast<std::int64_t>(GetTickCount()) - t.creationTick - latency_);
    }
  }
  worker_->Queue(std::move(requests));
  return true;
}

// Works like OnSubFishTrace, but the path is named by an index and parameters instead of points,
// and each fish also gets a draw offset.
bool GameManager::OnSubFishTraceTimed(const BYTE* d, WORD s) {
  if (scene_.IsSwitching()) return true;
  const std::size_t n = s / sizeof(CMD_S_FishTraceTimed);
  if (!KindsValid<CMD_S_FishTraceTimed>(d, n)) return false;
  std::vector<FishPathRequest> requests;
  for (std::size_t i = 0; i < n; ++i) {
    const auto t = Record<CMD_S_FishTraceTimed>(d + i * sizeof(CMD_S_FishTraceTimed));
    FishPathRequest r;
    // The seconds shift the start of the path: 1.5 adds 1500 ticks. The value passes through a
    // signed type because converting a negative float straight to unsigned is undefined in C++;
    // this way -0.5 moves the start back by 500.
    r.creationTick = t.creationTick + static_cast<std::uint32_t>(static_cast<std::int64_t>(t.seconds * 1000.0f));
    r.pathIndex = t.pathIndex;
    r.secondParameter = t.secondParameter;
    r.parameter = t.pathKind;
    auto fish = MakeFish(t.kind, t.fishID, fishTable_[t.kind].speed);
    fish->SetPathKind(t.pathKind);
    fish->SetDrawOffset(t.offsetX, t.offsetY);
    r.fish = fish;
    requests.push_back(std::move(r));
    NoteArrival(t.kind, true);
    if (t.kind == 19 || t.kind == 20 || t.kind == 48 || t.kind == 49 || t.kind == 53)
      layers_.sounds->PlayFishSound(t.kind);
    // The clock is set from the record's own tick, without the seconds added to the path's start
    // above.
    if ((kernel_.IsLookonMode() && latency_ < 500 && i == 0) || clock_.ClockOffset() == 0) {
      clock_.SetClockOffset(static_cast<std::int64_t>(GetTickCount()) - t.creationTick - latency_);
    }
  }
  worker_->Queue(std::move(requests));
  return true;
}

// First settles the target, where each failed test turns it into 0, then books the cost, and only
// then deals with the bullet. The playing own seat merely has its bullet confirmed; for other
// seats, and for every seat in look-on mode, the cannon is turned and a bullet is added.
bool GameManager::OnSubUserFire(const BYTE* d, WORD) {
  const auto f = Record<CMD_S_UserFire>(d);
  if (!ValidChair(f.chair) || f.bulletKind < 0 || f.bulletKind >= kBulletKinds) return false;
  float angle = f.angle;
  std::uint32_t target = f.lockFishID;
  const bool switching = scene_.IsSwitching();
  // The marker value asks for a target to be picked here: the chair's current lock, or else the
  // next fish that can be locked. Kind 21 is turned down only on this path, not when the message
  // names the fish itself.
  if (target == kChooseTarget) {
    target = layers_.locks->GetLockFishID(f.chair);
    if (target == 0) target = layers_.fish->GetNextLockFish(nullptr, 0);
    Fish* chosen = layers_.fish->FindFish(target);
    if (chosen && chosen->GetKind() == 21) target = 0;
  }
  if (target != 0 && target != kChooseTarget) {
    // The fish's lock point within the middle 90 % x 85 % of the window.
    Fish* fish = layers_.fish->FindFish(target);
    // In a 1600 x 900 window the lock point must lie strictly between 80 and 1520 across and
    // between 67.5 and 832.5 down. A missing fish, or one without a lock point, also counts as
    // outside.
    float x = 0, y = 0;
    bool inside = fish && fish->GetLockPoint(x, y) && std::fabs(x - width_ / 2.0f) < 0.45f * width_ &&
                  std::fabs(y - height_ / 2.0f) < 0.425f * height_;
    if (!inside) target = 0;
  }
  if (switching) target = 0;
  if (target > 0 && !CanFire(f.chair)) target = 0;
  Fish* targetFish = (switching || target == 0) ? nullptr : layers_.fish->FindFish(target);
  // From here on target and targetFish agree: either both name a fish or the target is 0 and the
  // pointer null. The code below relies on this when it tests only one of them.
  if (targetFish == nullptr) target = 0;
  // The playing own seat keeps its local lock; other seats, and the own one in look-on mode,
  // follow the message. Kind 55 together with fish 0 means no lock, the same pair OnSubSceneSwitch
  // sets.
  if (!IsOwnChair(f.chair) || kernel_.IsLookonMode()) {
    layers_.locks->SetLockFishKind(f.chair, targetFish ? targetFish->GetKind() : 55);
    layers_.locks->SetLockFish(f.chair, targetFish ? target : 0);
  }
  // Booked before the returns below, so the cost counts even when no bullet is added or confirmed.
  AddSeatScore(f.chair, f.cost);
  // Until the deadline has passed, the message ends here without a bullet.
  if (deadline_ != 0 && deadline_ >= GetTickCount()) return true;
  if (IsOwnChair(f.chair) && !kernel_.IsLookonMode()) {
    if (f.confirm) layers_.bullets->ConfirmBullet(f.chair, f.bulletID, f.bulletKind, bulletTable_[f.bulletKind].speed);
    return true;
  }
  layers_.cannons->SetCannonMultiple(f.chair, f.multiple);
  layers_.cannons->SetCannonTypeRecoil(f.chair, f.bulletKind);
  // Bullet kinds 0 to 3 and those from 4 up sound different, the same split at 4 that the cannon
  // types use.
  layers_.sounds->PlayEffect(f.bulletKind < 4 ? 3 : 9);
  SeatPoint seat = layers_.cannons->GetSeatPoint(f.chair);
  float lockX = 0, lockY = 0;
  // With a target, the angle is worked out again from the seat to the fish's lock point in this
  // window and replaces the angle sent.
  if (targetFish && targetFish->GetLockPoint(lockX, lockY)) angle = GetLineAngle(lockX, lockY, seat.x, seat.y);
  layers_.cannons->SetCannonAngle(f.chair, angle);
  // The muzzle is asked for after the cannon has been turned, so a position that depends on the
  // angle fits this shot.
  SeatPoint muzzle{};
  layers_.cannons->GetCannonPosition(f.chair, &muzzle);
  layers_.bullets->AddBullet(muzzle.x, muzzle.y, angle, f.bulletKind, f.bulletID, f.multiple, f.chair,
                             bulletTable_[f.bulletKind].speed, bulletTable_[f.bulletKind].netRadius, f.reportingChair,
                             target);
  return true;
}

bool GameManager::OnSubScoreUpdate(const BYTE* d, WORD) {
  const auto u = Record<CMD_S_ScoreUpdate>(d);
  if (!ValidChair(u.chair)) return false;
  AddSeatScore(u.chair, u.amount);
  if (IsOwnChair(u.chair)) {
    // A negative amount is kept as a positive balance, so -500 stores 500. A positive amount
    // clears the balance and zero leaves it alone.
    if (u.amount < 0)
      balance_ = -u.amount;
    else if (u.amount > 0)
      balance_ = 0;
  }
  return true;
}

// Takes a seat back to the lower four cannon types, undoing the rise by 4 in OnSubCatchFish. The
// own type is rebuilt from the own multiple; for the others the remainder keeps the place in the
// group, so 6 becomes 2.
bool GameManager::OnSubCannonUpdate(const BYTE* d, WORD) {
  const auto u = Record<CMD_S_CannonUpdate>(d);
  if (!ValidChair(u.chair)) return false;
  if (IsOwnChair(u.chair)) {
    ownType_ = Band(ownMultiple_);
    layers_.cannons->SetCannonType(u.chair, ownType_);
  } else {
    layers_.cannons->SetCannonType(u.chair, layers_.cannons->GetCannonType(u.chair) % 4);
  }
  return true;
}

bool GameManager::OnSubFreezeEnd(const BYTE*, WORD) {
  SetFishFreeze(false);
  layers_.effects->StopFreezeEffects();
  if (windows_) windows_->Stunts().StopFreezeEffects();
  return true;
}

// An unknown fish id is not refused: without a fish there is nothing to transform, but the catch
// is still added as pending and sent.
bool GameManager::OnSubSpecialCatch(const BYTE* d, WORD) {
  const auto c = Record<CMD_S_SpecialCatch>(d);
  if (!ValidChair(c.chair) || !ValidKind(c.kind)) return false;
  Fish* fish = layers_.fish->FindFish(c.fishID);
  if (fish && fish->GetKind() == 53) {
    // The king sends the area catch itself once its inner fish is due.
    if (auto* king = dynamic_cast<FishMaskKing*>(fish)) king->MarkSpecialCatch();
    return true;
  }
  // The server's kind wins over the local one, and the fish is changed before the catch is
  // recorded under that kind.
  if (fish && fish->GetKind() != c.kind) layers_.fish->TransformFish(c.fishID, c.kind);
  layers_.fish->AddPendingCatch(c.chair, c.fishID, c.kind);
  layers_.fish->SendAreaCatch(c.chair, c.fishID, c.kind);
  return true;
}

// Either applies the catch at once or passes it to the effects, depending on the kind of the fish
// that set it off. ReadCatchGroup returns 0 for data it cannot read, which refuses the message.
bool GameManager::OnSubCatchGroup(const BYTE* d, WORD s) {
  CatchGroup group;
  if (d == nullptr || ReadCatchGroup(d, s, group) == 0 || !ValidChair(group.head.chair)) return false;
  const CMD_S_CatchGroupHead& h = group.head;
  Fish* fish = layers_.fish->FindFish(h.fishID);
  // A king stands for the fish linked to it. If there is none, the pointer becomes null, the kind
  // falls to 0 and the group is applied directly.
  if (fish && fish->GetKind() == 53) fish = fish->GetLinkedFish();
  const int kind = fish ? fish->GetKind() : 0;
  // For these kinds the whole group goes to the effects and nothing is credited in this handler;
  // calling ApplyGroupCatch here as well would count the catch twice if the chain applies it.
  if (fish && (kind == 22 || (kind >= 30 && kind <= 39) || kind == 50 || kind == 52)) {
    layers_.effects->StartChainCatch(group);
    return true;
  }
  ApplyGroupCatch(group, kind);
  return true;
}

// The seat, the bingo and the chips all use the group's total, while the fish layer gets the
// separate scores for the main fish and the h.count others.
void GameManager::ApplyGroupCatch(const CatchGroup& group, int kind) {
  const CMD_S_CatchGroupHead& h = group.head;
  layers_.shows->AddBingo(h.chair, kind, h.totalScore);
  layers_.fish->OnFishCaught(h.chair, h.fishID, h.value, h.fishScore, group.ids, group.scores, h.count);
  layers_.shows->AddJetton(h.chair, h.totalScore);
  AddSeatScore(h.chair, h.totalScore);
}

bool GameManager::OnSubFishMultiple(const BYTE* d, WORD) {
  const auto m = Record<CMD_S_FishMultiple>(d);
  layers_.fish->SetFishMultiple(m.first, m.fishID, m.multiple);
  return true;
}

bool GameManager::OnSubSceneSwitch(const BYTE* d, WORD s) {
  SceneSwitch sw;
  if (d == nullptr || ReadSceneSwitch(d, s, sw) == 0) return false;
  // Checked before anything changes: a refused switch leaves the game as it was.
  if (sw.formation < 0 || sw.formation > 7 || sw.count != kFormationCounts[sw.formation]) return false;
  for (int i = 0; i < sw.count; ++i)
    if (!ValidKind(sw.kinds[i])) return false;
  SetInputEnabled(false);
  // Every seat's lock is cleared, so that none stays on a fish of the scene being left.
  for (WORD chair = 0; chair < 6; ++chair) {
    layers_.locks->SetLockFish(chair, 0);
    layers_.locks->SetLockFishKind(chair, 55);
    layers_.locks->ClearLock(chair);
  }
  scene_.StartSwitch(sw.formation, sw.background);
  // Called before the formation's fish are created, so the new ones are not part of what is
  // marked.
  layers_.fish->MarkFishCount();
  std::vector<FishPathRequest> requests;
  for (int i = 0; i < sw.count; ++i) {
    float speed = fishTable_[sw.kinds[i]].speed;
    // Formation 5 has 258 fish: the first 240 move at 2.0 and the last 18 at 2.2. Formations 6 and
    // 7 use 2.0 throughout, and the rest keep the table's speed.
    if (sw.formation == 5) speed = (i < 240 ? 2.0f : 2.2f) * sx_;
    if (sw.formation >= 6) speed = 2.0f * sx_;
    FishPathRequest r;
    // Shifted by one so that formation 0 does not give type 0. The trace handlers do not set a
    // type at all.
    r.type = sw.formation + 1;
    r.formationIndex = i;
    r.creationTick = sw.baseTick;
    r.fish = MakeFish(sw.kinds[i], sw.ids[i], speed);
    requests.push_back(std::move(r));
  }
  worker_->Queue(std::move(requests));
  return true;
}

bool GameManager::OnSubStockInfo(const BYTE* d, WORD) {
  const auto info = Record<CMD_S_StockInfo>(d);
  // Without the stock right the message is accepted and nothing is shown.
  if ((kernel_.GetOwnAttribute().dwUserRight & kUserRightStock) == 0) return true;
  char text[96];
  // Kind 0 labels the value as current stock, 3 as the current cut, and anything else as a
  // successful operation with the stock in brackets. Each format must take exactly one %lld, since
  // a single call serves all three.
  const char* format = info.kind == 0 ? "当前库存:%lld" : info.kind == 3 ? "当前抽水:%lld" : "操作成功(当前库存:%lld)";
  std::snprintf(text, sizeof(text), format, static_cast<long long>(info.value));
  // The text is built as UTF-8 and converted afterwards; the limit of 63 counts UTF-16 units, not
  // bytes.
  stockText_ = win32::Utf8ToUtf16(text).substr(0, 63);
  return true;
}

// Runs in a fixed order: the display and cannon state, then the payment, then the cannon's rise to
// the upper types. The payment takes one of two ways, through the king or directly to the seat.
bool GameManager::OnSubCatchFish(const BYTE* d, WORD) {
  const auto c = Record<CMD_S_CatchFish>(d);
  if (!ValidChair(c.chair) || !ValidKind(c.kind)) return false;
  Fish* fish = layers_.fish->FindFish(c.fishID);
  const int k = c.kind;
  bool bingoKind =
      (k >= 17 && k <= 20) || (k >= 24 && k <= 29) || (k >= 40 && k <= 43) || (k >= 46 && k <= 49) || k == 54;
  // A king is left out here even when the kind sent is on the list; an unknown fish still gets its
  // bingo.
  if (bingoKind && (fish == nullptr || fish->GetKind() != 53)) layers_.shows->ShowBingo(c.chair, k, c.score);
  if (c.cannonState != 0) {
    layers_.sounds->PlayEffect(10);
    layers_.cannons->SetCannonState(c.chair, c.cannonState);
  }
  // Read before the type is raised at the end, so a catch that brings the bigger cannon still
  // counts as made with the old one.
  const bool big = layers_.cannons->GetCannonType(c.chair) > 3;
  if (auto* king = fish && fish->GetKind() == 53 ? dynamic_cast<FishMaskKing*>(fish) : nullptr) {
    // The king pays through its inner fish when that one is let out.
    king->Catch(c.chair, c.score, big);
    // The inner fish takes its values from the kind in the message but its multiple from the king.
    // No chips or seat score are added in this branch, unlike the direct one below.
    const FishKindValues& v = fishTable_[k];
    king->SetInnerFish(c.chair, false, k, c.fishID, king->GetMultiple(), v.speed, v.hitWidth, v.hitHeight, v.fifth);
  } else {
    // Changed to the server's kind first, so the fish that is caught matches the one being paid
    // for.
    if (fish && fish->GetKind() != k) layers_.fish->TransformFish(c.fishID, k);
    layers_.fish->CatchFish(c.chair, c.fishID, c.score, big);
    layers_.shows->AddJetton(c.chair, c.score);
    AddSeatScore(c.chair, c.score);
  }
  if (IsOwnChair(c.chair))
    WriteKernelLog("catch: fish %u for %lld, seat score %lld", unsigned(c.fishID), static_cast<long long>(c.score),
                   static_cast<long long>(layers_.cannons->GetSeatScore(c.chair)));
  // A cannon state other than 0 moves the seat into types 4 and up. The own type follows from the
  // new multiple; another seat's type rises by 4 only if it is still below 4, so 2 becomes 6 and 6
  // stays.
  if (c.cannonState != 0) {
    if (IsOwnChair(c.chair)) {
      ownMultiple_ = c.multiple;
      ownType_ = 4 + Band(ownMultiple_);
      layers_.cannons->SetCannonMultiple(c.chair, ownMultiple_);
      layers_.cannons->SetCannonType(c.chair, ownType_);
    } else {
      int level = layers_.cannons->GetCannonType(c.chair);
      layers_.cannons->SetCannonMultiple(c.chair, c.multiple);
      layers_.cannons->SetCannonType(c.chair, level < 4 ? level + 4 : level);
    }
  }
  return true;
}

bool GameManager::OnSubSceneSwitchEnd(const BYTE*, WORD) {
  // StopAll comes first; the other way round it would silence the music just started.
  layers_.sounds->StopAll();
  layers_.sounds->PlayNormalMusic();
  return true;
}

// Places the fish evenly around a centre, each heading outwards. They are ready in this call,
// without going through the worker.
bool GameManager::OnSubFishCircle(const BYTE* d, WORD) {
  const auto c = Record<CMD_S_FishCircle>(d);
  // The count is checked before the loop below uses it to walk the record's arrays of kCircleFish
  // entries.
  if (c.count < 0 || c.count > kCircleFish) return false;
  for (int i = 0; i < c.count; ++i)
    if (!ValidKind(c.kinds[i])) return false;
  const float age = clock_.AgeOf(c.creationTick);
  for (int i = 0; i < c.count; ++i) {
    const FishKindValues& v = fishTable_[c.kinds[i]];
    auto fish = layers_.fish->CreateFish(c.kinds[i], c.ids[i], v.multiple, static_cast<float>(c.speed), v.hitWidth,
                                         v.hitHeight, v.fifth);
    fish->SetPathKind(0);
    // Divides the full circle by the count: with 4 fish, number 1 heads at a quarter turn. A count
    // of 0 never enters the loop, so it cannot divide by zero.
    const float direction = static_cast<float>(i) * 2 * kPi / static_cast<float>(c.count);
    PathPoint point{c.centreX * sx_, c.centreY * sy_, direction};
    // Kinds from 8 up get an age lowered by 0.7 for each delay step, so they run behind the kinds
    // below 8.
    fish->SetAge(c.kinds[i] < 8 ? age : age - 0.7f * static_cast<float>(c.delayStep));
    if (age > 0) {
      // A late message is caught up by moving the fish along its heading in whole steps, 30 per
      // unit of age: an age of 0.5 gives 15 steps, which at speed 4 is 60 units before scaling.
      const float steps = static_cast<float>(static_cast<int>(age * 30));
      point.x += static_cast<float>(c.speed) * steps * std::cos(direction) * sx_;
      point.y += static_cast<float>(c.speed) * steps * std::sin(direction) * sy_;
    }
    fish->GetPath().push_back(point);
    fish->SetDepth(0.551f);
    fish->SetHittable(true);
  }
  PlaceCircleRing(c.centreX * sx_, c.centreY * sy_);
  return true;
}

// Does nothing without particles or when the ring is not found; Find results of 0 or less count as
// absent.
void GameManager::PlaceCircleRing(float x, float y) {
  FishParticles* particles = layers_.fish->World().particles;
  const int ring = particles ? particles->Find("Volumetric Ring") : 0;
  if (ring <= 0) return;
  SetEffectPosition("Volumetric Ring", x, y);
  // In a flipped view the ring is placed at the mirrored point.
  const SeatPoint at = flipped_ ? MirrorPoint(x, y) : SeatPoint{x, y};
  particles->SetScale(ring, 0.6f * sx_);
  particles->SetState(ring, 0);
  particles->Move(ring, at.x, at.y, 0.549f, true);
}

bool GameManager::OnSubTimeSync(const BYTE* d, WORD) {
  const auto t = Record<CMD_S_TimeSync>(d);
  lastServerTick_ = t.serverTick;
  const std::uint32_t now = GetTickCount();
  const bool lookon = kernel_.IsLookonMode();
  // Half the round trip of the client's own tick: sent at 10000 and back at 10200 gives 100. The
  // unsigned subtraction stays right when the tick counter wraps. A looker-on takes the latency
  // from the message.
  latency_ = lookon ? t.latency : static_cast<std::uint32_t>(now - t.clientTick) / 2;
  // With the server at 9000, a local tick of 10200 and a latency of 100 the offset is 1100.
  // Replies with a latency of 500 or more are used only while no offset is set; a looker-on's
  // later refreshes come from the trace handlers.
  if ((!lookon && latency_ < 500) || clock_.ClockOffset() == 0)
    clock_.SetClockOffset(static_cast<std::int64_t>(now) - lastServerTick_ - latency_);
  return true;
}

bool GameManager::OnSubSeatOption(const BYTE* d, WORD) {
  const auto o = Record<CMD_S_SeatOption>(d);
  if (o.marker == 1 && ValidChair(o.chair)) {
    layers_.cannons->RestartSeatEffects(o.chair);
    // The playing own seat keeps its local option, though its effects restart like any other's. A
    // marker other than 1 is accepted without effect.
    if (!(IsOwnChair(o.chair) && !kernel_.IsLookonMode())) layers_.cannons->SetSeatOption(o.chair, o.flag != 0);
  }
  return true;
}

bool GameManager::OnSubInnerFish(const BYTE* d, WORD) {
  const auto f = Record<CMD_S_InnerFish>(d);
  if (!ValidChair(f.chair) || !ValidKind(f.kind)) return false;
  Fish* fish = layers_.fish->FindFish(f.carrierID);
  if (auto* king = fish && fish->GetKind() == 53 ? dynamic_cast<FishMaskKing*>(fish) : nullptr) {
    const FishKindValues& v = fishTable_[f.kind];
    // The flag is true here and false in OnSubCatchFish, and the multiple comes from the message
    // instead of from the king.
    king->SetInnerFish(f.chair, true, f.kind, f.carrierID, f.multiple, v.speed, v.hitWidth, v.hitHeight, v.fifth);
  }
  return true;
}

bool GameManager::OnSubLottery(const BYTE* d, WORD) {
  const auto l = Record<CMD_S_Lottery>(d);
  if (!ValidChair(l.chair)) return false;
  // Only the own seat's prize is ours.
  const bool own = IsOwnChair(l.chair) && !kernel_.IsLookonMode();
  if (own) autoFire_ = false;
  if (windows_) {
    // The wheel credits the own prize when it stops.
    LotteryWnd& wnd = windows_->Lottery();
    // The order matters: Open resets the prize and the target, and SetVisible stops any spin, so
    // StartDraw has to come last or the wheel would not turn.
    wnd.Open(l.chair, 15, own);
    wnd.SetVisible(true);
    wnd.StartDraw(l.prize, l.amount);
  } else if (own && l.prize <= 3 && l.amount > 0) {
    AddLotteryScore(l.prize, l.amount);
  }
  return true;
}

bool GameManager::OnSubScoreSync(const BYTE* d, WORD) {
  const auto s = Record<CMD_S_ScoreSync>(d);
  if (s.marker != 1 || s.mode > 2 || !ValidChair(s.chair) || s.seatScore < 0 || s.balance < 0) return false;
  if (kernel_.IsLookonMode() || !IsOwnChair(s.chair)) return true;
  // The old score is read before it is cleared, since the sound depends on whether it changed.
  // Mode 2 updates the score silently.
  const std::int64_t old = layers_.cannons->GetSeatScore(s.chair);
  layers_.cannons->ClearSeatScore(s.chair);
  layers_.cannons->AddSeatScore(s.chair, s.seatScore);
  broughtIn_[s.chair] = s.broughtIn;
  balance_ = s.balance;
  if (s.mode != 2 && old != s.seatScore) layers_.sounds->PlayEffect(11);
  return true;
}

bool GameManager::OnSubReserved(const BYTE*, WORD) { return true; }

bool GameManager::OnSubTimers(const BYTE* d, WORD s) {
  if (s != sizeof(CMD_S_Timers)) return true;
  const auto t = Record<CMD_S_Timers>(d);
  const std::uint32_t now = GetTickCount();
  // A start of 0 seconds is stored as 0 instead of as the current tick; the end is always stored
  // as a tick.
  matchStart_ = t.startSeconds ? now + t.startSeconds * 1000 : 0;
  matchEnd_ = now + t.endSeconds * 1000;
  return true;
}

bool GameManager::OnSubMatchList(const BYTE* d, WORD s) {
  const WORD n = Record<WORD>(d);
  // The list is a two-byte count followed by packed entries, and the length must match exactly.
  // Entry i therefore starts at byte 2 + i times the entry size.
  if (s != 2 + sizeof(CMD_S_MatchEntry) * n) return false;
  if (awardShown_) return true;
  matchList_.clear();
  for (WORD i = 0; i < n; ++i) matchList_.push_back(Record<CMD_S_MatchEntry>(d + 2 + i * sizeof(CMD_S_MatchEntry)));
  return true;
}

bool GameManager::OnSubMatchState(const BYTE* d, WORD) {
  if (awardShown_) return true;
  const auto m = Record<CMD_S_MatchState>(d);
  matchRank_ = m.rank;
  matchRanked_ = m.ranked;
  return true;
}

bool GameManager::OnSubMatchInfo(const BYTE* d, WORD s) {
  if (d == nullptr || s != sizeof(CMD_S_MatchInfo)) return false;
  for (std::int64_t& score : broughtIn_) score = 0;
  if (IGameUserItem* me = kernel_.GetMeUserItem()) matchScore_ = me->GetUserScore();
  award_ = Record<CMD_S_MatchInfo>(d);
  // From now on OnSubMatchList and OnSubMatchState ignore their messages, so the list and rank
  // stay as they were when the award arrived.
  awardShown_ = true;
  if (windows_) {
    // The window is given the address of the member, not of a local copy, so the data outlives
    // this call.
    windows_->Match().SetMatchInfo(&award_);
    windows_->Match().Show(true);
  }
  if (!IsLoaded()) return true;  // the seats are set up once loading is done
  for (WORD chair = 0; chair < 6; ++chair) {
    layers_.cannons->SetSeatActive(chair, false);
    layers_.cannons->SetSeatOption(chair, false);
  }
  return true;
}
