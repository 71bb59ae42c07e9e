// The server's messages: each checked for its size and ranges before anything of it is
// applied; a refusal closes the game (the kernel logs it).
#include <cmath>
#include <cstddef>
#include <cstring>

#include "CHitBox.h"
#include "GameManager.h"
#include "KernelLog.h"
#include "PathGeometry.h"
#include "text.h"

namespace {

// Copies the record out, because message bytes need not be aligned for T. It checks no length: the
// caller must already know that sizeof(T) bytes are there.
template <typename T>
T Load(const BYTE* data) {
  T record;
  std::memcpy(&record, data, sizeof(T));
  return record;
}

constexpr int kBackgrounds = 3;
// In milliseconds. At this latency or above a held clock offset is left alone, and just an unset
// one is filled in.
constexpr DWORD kLatencyTrusted = 500;

}  // namespace

// Returns false in every case, so a handler can log and refuse in one return statement.
bool GameManager::Refuse(WORD sub, WORD size, const char* why) {
  WriteKernelLog("game message 200/%u of %u bytes refused: %s", sub, size, why);
  return false;
}

// True means applied or deliberately ignored, false means refused. The handlers that take no size
// rely on the size check made here before the switch, as they load their record straight from the
// data.
bool GameManager::OnEventGameMessage(WORD main, WORD sub, void* raw, WORD size) {
  const auto* data = static_cast<const BYTE*>(raw);
  // Comes before the loading test, so match info is applied even while loading. It also bypasses
  // the size table below, which is why OnSubMatchInfo checks its own size.
  if (main == MDM_GF_FRAME) return sub == SUB_S_MATCH_INFO && OnSubMatchInfo(data, size);
  if (main != MDM_GF_FISH) return false;
  if (!loaded_) return true;  // dropped while loading
  if (!FishTwoMessageSizeAllowed(sub, size)) return Refuse(sub, size, "size");
  switch (sub) {
    case SUB_S_GAME_CONFIG: return OnSubGameConfig(data, size);
    case SUB_S_FISH_TRACE: return OnSubFishTrace(data, size);
    case SUB_S_USER_FIRE: return OnSubUserFire(data);
    case SUB_S_SCORE_UPDATE: return OnSubScoreUpdate(data);
    case SUB_S_CANNON_UPDATE: return OnSubCannonUpdate(data);
    case SUB_S_FREEZE_END:
      frozen_ = false;
      shows_.Stunts().StopFreezeEffects();
      return true;
    case SUB_S_SPECIAL_CATCH: return OnSubSpecialCatch(data);
    case SUB_S_CATCH_GROUP: return OnSubCatchGroup(data, size);
    case SUB_S_FISH_MULTIPLE: return OnSubFishMultiple(data);
    case SUB_S_SCENE_SWITCH: return OnSubSceneSwitch(data, size);
    case SUB_S_STOCK_INFO: {
      // Users without the stock right get true, so for them the message is ignored, not refused.
      if (!(kernel_.GetOwnAttribute().dwUserRight & kUserRightStock)) return true;
      auto stock = Load<CMD_S_StockInfo>(data);
      const long long value = stock.value;
      const std::string number = std::to_string(value);
      // Widening char by char is enough here, as std::to_string gives just ASCII digits and
      // perhaps a minus sign.
      const std::u16string digits(number.begin(), number.end());
      if (stock.kind == 0) stockText_ = u"当前库存:" + digits;
      else if (stock.kind == 3) stockText_ = u"当前抽水:" + digits;
      else stockText_ = u"操作成功(当前库存:" + digits + u")";
      return true;
    }
    case SUB_S_CATCH_FISH: return OnSubCatchFish(data);
    // RemoveLeaving takes the fish that OnSubSceneSwitch marked; the new scene's fish were made
    // after the marking and stay.
    case SUB_S_SCENE_SWITCH_END:
      sceneSwitching_ = false;
      catches_.Effects().Reset();
      fish_.RemoveLeaving();
      sounds_.RestartMusic(false);
      return true;
    case SUB_S_FISH_CIRCLE: return OnSubFishCircle(data);
    case SUB_S_FISH_TRACE_TIMED: return OnSubFishTraceTimed(data, size);
    case SUB_S_TIME_SYNC: return OnSubTimeSync(data);
    case SUB_S_SEAT_OPTION: return OnSubSeatOption(data);
    case SUB_S_TOKEN: commands_.Token().SetSeed(Load<FishTwoToken>(data).value); return true;
    case SUB_S_SCORE_SYNC: return OnSubScoreSync(data);
    case SUB_S_RESERVED_403:
    case SUB_S_RESERVED_404: return true;
    case SUB_S_TIMERS: return OnSubTimers(data, size);
    case SUB_S_MATCH_LIST: return OnSubMatchList(data, size);
    case SUB_S_MATCH_STATE:
      // While the award panel is open the rank and player count stay as they were, as does the
      // points list in OnSubMatchList.
      if (!matchPanel_.IsOpen()) {
        auto state = Load<CMD_S_MatchState>(data);
        matchRank_ = state.rank;
        matchPlayers_ = state.ranked;
      }
      return true;
    default: return false;
  }
}

// The checks run before the loading test, so a scene held for later has already passed them.
bool GameManager::OnEventSceneMessage(BYTE status, bool, void* raw, WORD size) {
  if ((status != 0 && status != 100) || size != sizeof(FishTwoSceneRecord)) return false;
  auto scene = Load<FishTwoSceneRecord>(static_cast<const BYTE*>(raw));
  if (scene.tag != 30 || scene.background >= DWORD(kBackgrounds)) return false;
  if (!loaded_) {
    // The loading thread still fills what the scene sets: it waits until loading ends.
    heldScene_.emplace(status, scene);
    return true;
  }
  // The score is added to what the seat holds, so it equals the scene's figure just when the seat
  // stood at 0; base and memberLook are replaced outright.
  for (int i = 0; i < kFishTwoChairs; ++i) {
    seats_[i].score += scene.seatScore[i];
    seats_[i].base = scene.seatBase[i];
    seats_[i].memberLook = scene.memberLook[i] != 0;
  }
  if (IGameUserItem* me = kernel_.GetMeUserItem()) ownDisplayedScore_ = me->GetUserScore();
  sceneReady_ = true;
  background_ = scene.background;
  sceneBulletValue_ = scene.bulletValue;
  bulletLimit_ = scene.bulletLimit;
  bullets_.SetOwnChair(OwnChair());
  bullets_.Manager().SetBulletLimit(static_cast<int>(bulletLimit_));
  // Only a seated player in a match room, online and not looking on, asks for the sync;
  // OnSubScoreSync then replaces score and base instead of adding to them.
  if ((kernel_.GetServerAttribute().wServerWord3 & kServerTypeMatch) && !LookingOn() && !kernel_.IsStandalone() &&
      ValidChair(OwnChair()))
    commands_.SendScoreSync(1);
  return true;
}

// Brings the server's design-screen sizes to window pixels once, here, so later users such as the
// bomb box in OnSubSpecialCatch must not scale them again.
bool GameManager::OnSubGameConfig(const BYTE* data, WORD) {
  auto c = Load<FishTwoConfig>(data);
  commands_.Token().SetSeed(c.tokenValue);
  exchange_[0] = c.exchangeNumerator;
  exchange_[1] = c.exchangeDenominator;
  minMultiple_ = c.minMultiple;
  maxMultiple_ = c.maxMultiple;
  ownMultiple_ = minMultiple_;
  bombWidth_ = static_cast<int>(c.bombWidth * sx_);
  bombHeight_ = static_cast<int>(c.bombHeight * sy_);
  catchBound_ = c.catchBound;
  // The message gives a remaining time, kept as an end on the local clock: at now_ 10000 with 5000
  // ms left it is 15000. 0 stands for no off-season.
  offSeasonEnd_ = c.offSeasonMs != 0 ? now_ + c.offSeasonMs : 0;
  // Keeps the group of four and replaces the level within it: type 6 with level 1 gives 6 / 4 * 4
  // + 1 = 5, so an ion cannon (4 and up) remains one.
  ownCannonType_ = (ownCannonType_ / 4) * 4 + CannonLevelOfMultiple(ownMultiple_);
  // All seats start from the own values; later shots and catches set the other seats' type and
  // multiple.
  for (SeatState& seat : seats_) {
    seat.cannonType = ownCannonType_;
    seat.multiple = ownMultiple_;
  }
  for (int k = 0; k < kFishTwoKinds; ++k)
    kinds_[k] = {c.fishValue0[k], c.fishSpeed[k] * sx_, c.fishValue2[k] * sx_, c.fishValue3[k] * sy_,
                 c.fishValue4[k] * sx_};
  for (int b = 0; b < kFishTwoBulletKinds; ++b) {
    bulletSpeed_[b] = c.bulletSpeed[b] * sx_;
    netRadius_[b] = c.netRadius[b] * sx_;
  }
  return true;
}

// The offset is local time minus server time, with the latency taken off: now_ 100000, latency 50
// and stamp 40000 give 59950. It is signed and 64 bits wide, since the server's tick may be ahead
// of the local one.
void GameManager::TakeClockOffset(DWORD stamp, bool firstOfMessage) {
  const std::int64_t offset = std::int64_t{now_} - latency_ - stamp;
  // 0 counts as not yet set. A player's offset is otherwise renewed by OnSubTimeSync, so fish
  // messages merely fill it in; when looking on, the first entry of each message renews it while
  // the latency is below 500.
  if (clock_.ClockOffset() == 0 || (LookingOn() && latency_ < kLatencyTrusted && firstOfMessage))
    clock_.SetClockOffset(offset);
}

// Fish sent during a scene switch are dropped with true. Otherwise one pass checks all entries and
// a second makes the fish, so a refused message leaves no fish behind.
bool GameManager::OnSubFishTrace(const BYTE* data, WORD size) {
  if (sceneSwitching_) return true;
  const std::size_t n = size / sizeof(FishTwoTrace);
  // The whole message is checked before a fish of it is made.
  for (std::size_t i = 0; i < n; ++i) {
    auto t = Load<FishTwoTrace>(data + i * sizeof(FishTwoTrace));
    // Three points fit the entry; the path request takes five at most.
    if (!ValidFishKind(t.kind)) return Refuse(SUB_S_FISH_TRACE, size, "kind");
    if (t.count < 2 || t.count > 5) return Refuse(SUB_S_FISH_TRACE, size, "point count");
  }
  std::vector<FishPathRequest> requests;
  for (std::size_t i = 0; i < n; ++i) {
    const BYTE* entry = data + i * sizeof(FishTwoTrace);
    auto t = Load<FishTwoTrace>(entry);
    FishPathRequest r;
    r.fish = MakeFish(t.fishID, static_cast<int>(t.kind), t.dishStyle);
    r.fish->SetPathKind(static_cast<int>(t.pathMode));
    // Points past the third are the entry's following words, as the server writes them.
    for (DWORD p = 0; p < t.count; ++p) {
      // Point p has its x at byte 8p and its y four bytes on. The fourth point (p = 3) starts at
      // byte 24, beyond the record's three points, hence the read from raw bytes instead of the
      // loaded record.
      r.x[p] = Load<float>(entry + 8 * p) * sx_;
      r.y[p] = Load<float>(entry + 8 * p + 4) * sy_;
    }
    r.count = static_cast<int>(t.count);
    r.creationTick = t.startStamp;
    requests.push_back(std::move(r));
    tips_.Add(static_cast<int>(t.kind));
    TakeClockOffset(t.startStamp, i == 0);
  }
  // Queued after the loop, so the clock offset is already set when the path worker, which reads
  // it, gets the requests.
  QueuePaths(std::move(requests));
  return true;
}

// Works in the same two passes as OnSubFishTrace, but the requests name a path instead of carrying
// points. Path kinds 2 and 3 must have an index from 0 to 207; for other kinds the index is not
// checked.
bool GameManager::OnSubFishTraceTimed(const BYTE* data, WORD size) {
  if (sceneSwitching_) return true;
  const std::size_t n = size / sizeof(CMD_S_FishTraceTimed);
  for (std::size_t i = 0; i < n; ++i) {
    auto t = Load<CMD_S_FishTraceTimed>(data + i * sizeof(CMD_S_FishTraceTimed));
    if (!ValidFishKind(t.kind)) return Refuse(SUB_S_FISH_TRACE_TIMED, size, "kind");
    // The path table holds 208 paths.
    if ((t.pathKind == 2 || t.pathKind == 3) && (t.pathIndex < 0 || t.pathIndex >= 208))
      return Refuse(SUB_S_FISH_TRACE_TIMED, size, "path number");
  }
  std::vector<FishPathRequest> requests;
  for (std::size_t i = 0; i < n; ++i) {
    auto t = Load<CMD_S_FishTraceTimed>(data + i * sizeof(CMD_S_FishTraceTimed));
    FishPathRequest r;
    auto fish = MakeFish(t.fishID, t.kind);
    fish->SetPathKind(t.pathKind);
    fish->SetDrawOffset(t.offsetX, t.offsetY);
    r.fish = fish;
    // The fish's start is moved by its own delay: tick 20000 with 1.5 seconds gives 21500. The
    // clock offset below is still taken from the unmoved 20000.
    r.creationTick = t.creationTick + static_cast<DWORD>(1000.0f * t.seconds);
    r.pathIndex = t.pathIndex;
    r.secondParameter = t.secondParameter;
    r.parameter = t.pathKind;
    requests.push_back(std::move(r));
    tips_.Add(t.kind);
    TakeClockOffset(t.creationTick, i == 0);
  }
  QueuePaths(std::move(requests));
  return true;
}

// Settles the shot's target, books its cost, then handles the bullet. An own shot is at most
// confirmed here, not added; for another chair the cannon is turned and a bullet created.
bool GameManager::OnSubUserFire(const BYTE* data) {
  auto f = Load<CMD_S_UserFire>(data);
  if (!ValidChair(f.chair)) return Refuse(SUB_S_USER_FIRE, sizeof f, "chair");
  if (f.bulletKind < 0 || f.bulletKind >= kFishTwoBulletKinds) return Refuse(SUB_S_USER_FIRE, sizeof f, "cannon");
  SeatState& seat = seats_[f.chair];
  DWORD target = f.lockFishID;
  if (target == kChooseTarget) {
    // The seat's existing lock comes first, and the next lockable fish is tried just without one.
    // Kind 21 is not picked this way, though a lock already on it stands.
    target = seat.lockID;
    if (target == 0) {
      auto [id, kind] = fish_.GetNextLockFish(0);
      target = kind == 21 ? 0 : id;
    }
    // A target far off the screen's middle is not aimed at.
    PathPoint p;
    const TableFish* fish = fish_.Find(target);
    // The allowed area reaches 0.45 of the width and 0.425 of the height from the middle. At scale
    // 1 that is x from about 80 to 1521 and y from 67.5 to 832.5.
    const float w = 1601.0f * sx_, h = 900.0f * sy_;
    if (fish == nullptr || !fish->GetHitPoint(p, sx_, sy_) || std::fabs(p.x - w / 2) > 0.45f * w ||
        std::fabs(p.y - h / 2) > 0.425f * h)
      target = 0;
    if (target != 0 && !CanFire(f.chair)) target = 0;
  }
  // This also covers a target named by the server: if the fish is not in the roster or the scene
  // is switching, the shot flies without one.
  if (sceneSwitching_ || fish_.Find(target) == nullptr) target = 0;
  // Another seat's lock follows its latest shot. The own lock belongs to the player's keys and is
  // left as it is.
  if (!IsOwnChair(f.chair)) {
    const TableFish* fish = fish_.Find(target);
    seat.lockID = fish ? target : 0;
    seat.lockKind = fish ? fish->GetKind() : kNoFishKind;
  }
  // Added with the sign it was sent with, and before the off-season test, so the score changes
  // even when no bullet is handled.
  seat.score += f.cost;
  if (offSeasonEnd_ == 0 || now_ >= offSeasonEnd_) {
    if (IsOwnChair(f.chair)) {
      if (f.confirm) bullets_.Manager().ConfirmBullet(f.chair, f.bulletID, f.bulletKind, bulletSpeed_[f.bulletKind]);
    } else {
      seat.multiple = f.multiple;
      seat.cannonType = f.bulletKind;
      const SeatPoint pivot = SeatLayout()[f.chair].pivot;
      // The sent angle holds unless the target has a hit point; then it is worked out anew from
      // the cannon's pivot to the fish in this window's scale.
      float angle = f.angle;
      PathPoint aim;
      const TableFish* fish = fish_.Find(target);
      if (fish != nullptr && fish->GetHitPoint(aim, sx_, sy_))
        angle = GetLineAngle(aim.x, aim.y, pivot.x * sx_, pivot.y * sy_);
      cannons_.SetCannonAngle(f.chair, angle);
      cannons_.SetCannonTypeRecoil(f.chair, f.bulletKind);
      sounds_.Fire(f.bulletKind);
      const SeatPoint muzzle = cannons_.GetMuzzlePoint(f.chair);
      bullets_.Manager().AddBullet(muzzle.x, muzzle.y, angle, f.bulletKind, f.bulletID, f.multiple, f.chair,
                                   bulletSpeed_[f.bulletKind], netRadius_[f.bulletKind], f.reportingChair, target);
    }
  }
  return true;
}

bool GameManager::OnSubScoreUpdate(const BYTE* data) {
  auto u = Load<CMD_S_ScoreUpdate>(data);
  if (!ValidChair(u.chair)) return Refuse(SUB_S_SCORE_UPDATE, sizeof u, "chair");
  seats_[u.chair].score += u.amount;
  // Replaced, not adjusted: an amount of -300 shows 300, while 0 or any positive amount shows 0.
  if (IsOwnChair(u.chair)) ownDisplayedScore_ = u.amount < 0 ? -u.amount : 0;
  return true;
}

// Takes the seat back from an ion cannon. The own type is worked out from the multiple; another
// seat keeps its level, so 6 becomes 2 and 2 stays 2.
bool GameManager::OnSubCannonUpdate(const BYTE* data) {
  auto u = Load<CMD_S_CannonUpdate>(data);
  if (!ValidChair(u.chair)) return Refuse(SUB_S_CANNON_UPDATE, sizeof u, "chair");
  SeatState& seat = seats_[u.chair];
  if (IsOwnChair(u.chair)) {
    ownCannonType_ = CannonLevelOfMultiple(ownMultiple_);
    seat.cannonType = ownCannonType_;
  } else {
    seat.cannonType %= 4;
  }
  return true;
}

// Works out which fish the special catch reaches and reports their ids to the server. It books no
// score; catches are applied through CatchOne when the catch messages arrive. A fish already gone
// is no error.
bool GameManager::OnSubSpecialCatch(const BYTE* data) {
  auto s = Load<CMD_S_SpecialCatch>(data);
  if (!ValidChair(s.chair)) return Refuse(SUB_S_SPECIAL_CATCH, sizeof s, "chair");
  if (!ValidFishKind(s.kind)) return Refuse(SUB_S_SPECIAL_CATCH, sizeof s, "kind");
  const TableFish* fish = fish_.Find(s.fishID);
  if (fish == nullptr) return true;
  if (fish->GetKind() != s.kind) fish_.Transform(s.fishID, s.kind);
  // Looked up again after a possible Transform, so the code does not depend on the earlier pointer
  // still being the right one.
  const TableFish* special = fish_.Find(s.fishID);
  PathPoint centre{};
  const bool placed = special->GetHitPoint(centre, sx_, sy_);
  CHitBox bomb;
  bomb.SetRotatedRect(static_cast<float>(bombWidth_), static_cast<float>(bombHeight_), centre.x, centre.y,
                      centre.direction);
  // A fish without a hit point leaves the bomb box at a zeroed centre; testing placed first keeps
  // that box from catching anything near the corner.
  std::vector<DWORD> ids = fish_.AreaCatch(
      s.fishID, catchBound_, [this](const TableFish& f) { return IsCandidate(f); },
      [&](const TableFish& f) {
        PathPoint p;
        return placed && f.GetHitPoint(p, sx_, sy_) && bomb.Contains(p.x, p.y);
      });
  if (AreaCatchRuleOfKind(s.kind).how != AreaCatch::None)
    commands_.SendSpecialCatch(s.chair, OwnChair(), s.fishID, ids);
  return true;
}

// The fish pointer is used before Remove, and the lock moves on while the fish is still in the
// roster. The seat's score is not touched: the callers add it.
void GameManager::CatchOne(WORD chair, DWORD id, LONGLONG score) {
  const TableFish* fish = fish_.Find(id);
  if (fish != nullptr) AddCoins(*fish, chair, score);
  if (catchListener_) catchListener_(fish, id, chair, score, seats_[chair].cannonType >= 4);
  MoveLockAfterCatch(id);
  fish_.Remove(id);
}

// Joins two 32-bit halves into the first fish's score, value3 being the high one: value3 = 1 and
// value2 = 5 give 4294967301. The lists' scores are read as signed, so 0xFFFFFFFF is -1.
void GameManager::ApplyCatchGroup(const CatchGroupRecord& group) {
  // The catching fish's own score is the 64-bit value after the total.
  const auto own = static_cast<LONGLONG>(static_cast<std::uint64_t>(group.value3) << 32 | group.value2);
  CatchOne(group.chair, group.fishId, own);
  for (std::uint32_t i = 0; i < group.count; ++i)
    CatchOne(group.chair, group.listA[i], static_cast<std::int32_t>(group.listB[i]));
  // The group's total is booked once; the single scores above serve the coins and the catch
  // listener.
  seats_[group.chair].score += group.score;
}

// The reader reports a malformed message by throwing; it is caught here and turned into a refusal,
// so that failure does not travel up into the kernel.
bool GameManager::OnSubCatchGroup(const BYTE* data, WORD size) {
  CatchGroupRecord group;
  try {
    ReadCatchGroup(group, data, size);
  } catch (const ReaderFailure& failure) {
    return Refuse(SUB_S_CATCH_GROUP, size, failure.what());
  }
  if (!ValidChair(group.chair)) return Refuse(SUB_S_CATCH_GROUP, size, "chair");
  const TableFish* catcher = fish_.Find(group.fishId);
  // Returns before the bingo, the chips and the score, so a chained catch changes nothing on the
  // seat yet. A false from the queue refuses the message.
  if (catcher != nullptr && ChainedCatchKind(catcher->GetKind()))
    return catches_.Effects().QueueCatchGroup(group, catcher->GetKind());  // applied after its lightning
  bingo_.AddBingo(group.chair, catcher ? catcher->GetKind() : 0, group.score);
  shows_.Jettons().AddJetton(group.chair, group.score);
  ApplyCatchGroup(group);
  return true;
}

bool GameManager::OnSubFishMultiple(const BYTE* data) {
  auto m = Load<CMD_S_FishMultiple>(data);
  if (!ValidChair(m.first)) return Refuse(SUB_S_FISH_MULTIPLE, sizeof m, "chair");
  fish_.SetMultiple(m.fishID, m.multiple);
  return true;
}

// After the checks the locks are cleared and the old fish marked; then scenes 0 to 7 bring their
// formation. sceneSwitching_ stays set until the switch is finished, and meanwhile traced fish are
// dropped and shots lose their target.
bool GameManager::OnSubSceneSwitch(const BYTE* data, WORD size) {
  SceneSwitchRecord s;
  try {
    ReadSceneSwitch(s, data, size);
  } catch (const ReaderFailure& failure) {
    return Refuse(SUB_S_SCENE_SWITCH, size, failure.what());
  }
  // Checked before anything of the switch is applied.
  if (s.value >= DWORD(kBackgrounds)) return Refuse(SUB_S_SCENE_SWITCH, size, "background");
  // Scenes 0 to 7 have a fixed number of fish, and i below serves as the place in the formation,
  // so the count must match exactly.
  if (s.scene <= 7 && s.count != kFishTwoSceneCounts[s.scene]) return Refuse(SUB_S_SCENE_SWITCH, size, "count");
  for (std::int32_t i = 0; i < s.count; ++i)
    if (!ValidFishKind(s.listA[i])) return Refuse(SUB_S_SCENE_SWITCH, size, "kind");
  sceneReady_ = false;
  for (SeatState& seat : seats_) {
    seat.lockID = 0;
    seat.lockKind = kNoFishKind;
  }
  background_ = s.value;
  // Must come before the new fish are made, or they would be marked as leaving too.
  fish_.MarkLeaving();
  sceneKind_ = static_cast<int>(s.scene);
  sceneSwitching_ = true;
  ++sceneSwitches_;
  sounds_.RestartMusic(true);
  // A higher scene number still changes the background and marks the old fish, but brings no
  // formation.
  if (s.scene > 7) return true;
  if (worker_) worker_->DropPending();  // the fish of the old scene need no path now
  std::vector<FishPathRequest> requests;
  for (std::int32_t i = 0; i < s.count; ++i) {
    // -1 is MakeFish's own default for the speed. In scene 5 fish 0 to 239 get 2.0 and those from
    // 240 on get 2.2, times the horizontal scale.
    float speed = -1;
    if (s.scene == 6 || s.scene == 7) speed = 2 * sx_;
    if (s.scene == 5) speed = (i >= 240 ? 2.2f : 2.0f) * sx_;
    FishPathRequest r;
    auto fish = MakeFish(s.listB[i], static_cast<int>(s.listA[i]), 0, speed);
    fish->SetHittable(true);
    r.fish = fish;
    // Formation types run from 1 to 8, one above the scene number.
    r.type = static_cast<int>(s.scene) + 1;
    r.formationIndex = i;
    r.creationTick = s.closing;
    requests.push_back(std::move(r));
  }
  QueuePaths(std::move(requests));
  return true;
}

bool GameManager::OnSubCatchFish(const BYTE* data) {
  auto c = Load<CMD_S_CatchFish>(data);
  if (!ValidChair(c.chair)) return Refuse(SUB_S_CATCH_FISH, sizeof c, "chair");
  if (!ValidFishKind(c.kind)) return Refuse(SUB_S_CATCH_FISH, sizeof c, "kind");
  // Done first, so the coins and the catch listener in CatchOne see the kind the server caught.
  if (const TableFish* fish = fish_.Find(c.fishID); fish && fish->GetKind() != c.kind) fish_.Transform(c.fishID, c.kind);
  // The freeze lasts until SUB_S_FREEZE_END. The stunts start before CatchOne, which takes the
  // fish off the table.
  if (c.kind == 21) {
    frozen_ = true;
    StartFreezeStunts(c.fishID);
  }
  if (BingoKind(c.kind)) bingo_.ShowBingo(c.chair, c.kind, c.score);
  // Runs before the cannon change below, so a catch that wins the ion cannon is itself still
  // reported with the old cannon.
  CatchOne(c.chair, c.fishID, c.score);
  SeatState& seat = seats_[c.chair];
  seat.score += c.score;
  shows_.Jettons().AddJetton(c.chair, c.score);
  if (c.cannonState) {
    sounds_.Effect(kEffectIonGet);
    cannons_.SetCannonState(c.chair, c.cannonState);
    seat.multiple = c.multiple;
    if (IsOwnChair(c.chair)) {
      ownMultiple_ = c.multiple;
      ownCannonType_ = 4 + CannonLevelOfMultiple(c.multiple);
      seat.cannonType = ownCannonType_;
    } else if (seat.cannonType < 4) {
      seat.cannonType += 4;
    }
  }
  return true;
}

// Spreads the fish evenly around a centre, each heading straight outward: with four fish the
// directions are 0, 1.57, 3.14 and 4.71. They need no path worker, as each gets a path of one
// point and its direction.
bool GameManager::OnSubFishCircle(const BYTE* data) {
  auto c = Load<CMD_S_FishCircle>(data);
  // The record holds thirty fish.
  if (c.count < 0 || c.count > kCircleFish) return Refuse(SUB_S_FISH_CIRCLE, sizeof c, "count");
  for (INT i = 0; i < c.count; ++i)
    if (!ValidFishKind(c.kinds[i])) return Refuse(SUB_S_FISH_CIRCLE, sizeof c, "kind");
  constexpr float kTwoPi = 6.28318531f;
  for (INT i = 0; i < c.count; ++i) {
    const int kind = c.kinds[i];
    auto fish = MakeFish(c.ids[i], kind, 0, static_cast<float>(c.speed));
    fish->SetPathKind(0);
    PathPoint point{c.centreX * sx_, c.centreY * sy_, kTwoPi * static_cast<float>(i) / static_cast<float>(c.count)};
    float age = clock_.AgeOf(c.creationTick);
    // Kinds from 8 up set out later, by 0.7 seconds per delay step: a step of 2 takes 1.4 seconds
    // off the age. With an age of 0 or less the fish waits at the centre.
    if (kind >= 8) age -= static_cast<float>(c.delayStep) * 0.7f;
    if (age > 0) {
      // Catches up on the time already passed in whole steps of 1/30 second: age 0.5 and speed 4
      // give 15 * 4 = 60 design pixels, scaled per axis below.
      const float steps = static_cast<float>(static_cast<int>(age * 30)) * static_cast<float>(c.speed);
      point.x += steps * std::cos(point.direction) * sx_;
      point.y += steps * std::sin(point.direction) * sy_;
    }
    fish->GetPath().assign(1, point);
    fish->SetAge(age);
    fish->SetHittable(true);
  }
  PlaceCircleRing(c.centreX * sx_, c.centreY * sy_);
  return true;
}

bool GameManager::OnSubTimeSync(const BYTE* data) {
  auto t = Load<CMD_S_TimeSync>(data);
  lastServerTime_ = t.serverTick;
  // A player halves the round trip: sent at 1000 and back at 1080 gives 40. When looking on, the
  // server's figure is used.
  latency_ = LookingOn() ? t.latency : (now_ - t.clientTick) / 2;
  // The counterpart of TakeClockOffset: here it is the player whose offset is renewed, and looking
  // on just fills an unset one.
  if (clock_.ClockOffset() == 0 || (!LookingOn() && latency_ < kLatencyTrusted))
    clock_.SetClockOffset(std::int64_t{now_} - latency_ - t.serverTick);
  return true;
}

// The own option is skipped because SendSeatOption keeps it when sending. A wrong marker or chair
// is ignored, not refused.
bool GameManager::OnSubSeatOption(const BYTE* data) {
  auto o = Load<CMD_S_SeatOption>(data);
  if (o.marker == 1 && ValidChair(o.chair) && (LookingOn() || o.chair != OwnChair()))
    seats_[o.chair].memberLook = o.flag != 0;
  return true;
}

bool GameManager::OnSubScoreSync(const BYTE* data) {
  auto s = Load<CMD_S_ScoreSync>(data);
  if (s.marker != 1 || s.mode > 2 || !ValidChair(s.chair) || s.seatScore < 0 || s.balance < 0)
    return Refuse(SUB_S_SCORE_SYNC, sizeof s, "fields");
  if (LookingOn() || s.chair != OwnChair()) return true;
  // Compared before the score is overwritten, since the coin sound is for a real change; mode 2
  // stays silent.
  const bool changed = seats_[s.chair].score != s.seatScore;
  seats_[s.chair].score = s.seatScore;
  seats_[s.chair].base = s.broughtIn;
  ownDisplayedScore_ = s.balance;
  if (changed && s.mode <= 1) sounds_.Effect(kEffectCoin);
  return true;
}

bool GameManager::OnSubTimers(const BYTE* data, WORD size) {
  if (size != sizeof(CMD_S_Timers)) return true;
  auto t = Load<CMD_S_Timers>(data);
  // Seconds from now become times on the local clock: at now_ 10000, 30 seconds give 40000. A
  // start of 0 seconds is kept as 0, while the end is set in any case.
  matchStart_ = t.startSeconds ? now_ + 1000 * t.startSeconds : 0;
  matchEnd_ = now_ + 1000 * t.endSeconds;
  return true;
}

bool GameManager::OnSubMatchList(const BYTE* data, WORD size) {
  WORD n;
  std::memcpy(&n, data, 2);
  // The size must fit the count exactly, so the loop below cannot read past the message.
  if (size != 2 + n * sizeof(CMD_S_MatchEntry)) return Refuse(SUB_S_MATCH_LIST, size, "count");
  if (matchPanel_.IsOpen()) return true;
  matchPoints_.clear();
  // Takes just each entry's score, in the order sent; UpdateMatchScore looks it up by rank, rank 1
  // being index 0.
  for (WORD i = 0; i < n; ++i)
    matchPoints_.push_back(Load<LONGLONG>(data + 2 + i * sizeof(CMD_S_MatchEntry) + offsetof(CMD_S_MatchEntry, score)));
  return true;
}

bool GameManager::OnSubMatchInfo(const BYTE* data, WORD size) {
  if (size != sizeof(CMD_S_MatchInfo)) {
    WriteKernelLog("frame message %u/%u of %u bytes refused: size", MDM_GF_FRAME, SUB_S_MATCH_INFO, size);
    return false;
  }
  const auto notice = Load<CMD_S_MatchInfo>(data);
  // With base at 0 UpdateMatchScore adds no difference to the user's score until a later message
  // sets a base again.
  for (SeatState& seat : seats_) {
    seat.base = 0;
    seat.active = false;
    seat.memberLook = false;
  }
  if (IGameUserItem* me = kernel_.GetMeUserItem()) personalPoints_ = me->GetUserScore();
  // The notice is a local copy, so the pointer is good just for the length of this call.
  matchPanel_.ShowMatchInfo(&notice);
  matchPanel_.Open();
  return true;
}
