/*
 * Ties the chips, locks, notices and stunts to the table's fish and cannons. The lock manager
 * calls back through ILockWorld for cannon positions, fish sizes and drawing, so it needs no
 * knowledge of the roster. The constructor makes notices and stunts without an engine, and
 * LoadResources later replaces them with ones that can draw.
 */
#include "TableShows.h"

#include "CCannonManager.h"
#include "FishTwoSeats.h"
#include "KernelLog.h"

// Members are initialised in the order of their declaration, so clock_ must stay declared before
// jettons_ and notices_, which take it from the member.
TableShows::TableShows(FishRoster& fish, CCannonManager& cannons, float sx, float sy,
                       std::function<std::uint32_t()> clock, std::function<int()> ownChair)
    : fish_(fish),
      cannons_(cannons),
      sx_(sx),
      sy_(sy),
      clock_(std::move(clock)),
      ownChair_(std::move(ownChair)),
      jettons_(FishTwoJettonLayout(), clock_),
      locks_(*this, sx, sy),
      notices_(std::make_unique<CSystemMessageView>(nullptr, nullptr, clock_)),
      stunts_(std::make_unique<CStuntEffects>(nullptr, nullptr, std::string(), "Dunmere", sx)) {
  jettons_.SetScale(sx, sy);
  // Turns a point half round the 1601 by 900 layout: at scale 1, (100, 800) becomes (1501, 100),
  // and a second turn brings it back.
  jettons_.SetMirror([sx, sy](float& x, float& y) {
    x = 1601.0f * sx - x;
    y = 900.0f * sy - y;
  });
}

TableShows::~TableShows() = default;

void TableShows::LoadResources(HGE* hge, hgeResourceCache* cache, const std::string& dataPrefix) {
  if (cache == nullptr) return;
  jettons_.LoadResources(cache);
  // Messages that came before the engine was there move to the bar that draws them.
  auto notices = std::make_unique<CSystemMessageView>(hge, CSystemMessageView::CreateDefaultFont(), clock_);
  notices->LoadResources(*cache);
  // The queue must be copied before the assignment below, which destroys the old view with its
  // messages.
  for (const CSystemMessageView::Message& m : notices_->Queue()) notices->AddMessage(m.text);
  notices_ = std::move(notices);
  if (!locks_.LoadResources(*cache)) WriteKernelLog("a lock picture is missing");
  stunts_ = std::make_unique<CStuntEffects>(hge, cache, dataPrefix, "Dunmere", sx_);
  // The shared instance is a plain pointer to an object owned here, so it must be set again
  // whenever stunts_ is replaced.
  CStuntEffects::SetInstance(stunts_.get());
}

void TableShows::FollowLock(int chair, std::uint32_t id, int kind) {
  if (id == 0) {
    if (locks_.GetLockFish(chair) != 0) locks_.ClearLock(chair);
    return;
  }
  const TableFish* fish = fish_.Find(id);
  PathPoint p;
  const float w = 1601.0f * sx_, h = 900.0f * sy_;
  // GetHitPoint fills p before the range tests read it, so it must stay ahead of them. At scale 1
  // a lock holds only for x between 0 and 1601 and y between 44 and 855, edges excluded.
  if (fish == nullptr || !fish->IsHittable() || fish->IsLeaving() || !fish->GetHitPoint(p, sx_, sy_) || p.x <= 0 ||
      p.x >= w || p.y <= 44 * sy_ || p.y >= h - 45 * sy_) {
    locks_.ClearLock(chair);
    return;
  }
  locks_.SetLockFish(chair, id);
  locks_.SetLockFishKind(chair, kind);
  locks_.BuildLockLine(chair, p.x, p.y);
}

void TableShows::UpdateLocks() { locks_.Update(); }

void TableShows::Update(float dt) {
  jettons_.Update(dt);
  notices_->Update(sx_);
  stunts_->Emitters().Update(dt);
}

void TableShows::RenderStunts() { stunts_->Emitters().Render(); }

void TableShows::ClearSeat(int chair) {
  // Tested before the cast, which would turn a chair of -1 into 65535.
  if (chair < 0 || chair >= kFishTwoSeats) return;
  jettons_.ClearSeat(static_cast<std::uint16_t>(chair));
  locks_.ClearLock(chair);
}

PlainPoint TableShows::CannonPosition(int chair) {
  const SeatPoint p = cannons_.GetCannonPosition(static_cast<std::uint16_t>(chair));
  return {p.x, p.y};
}

void TableShows::SetCannonAngle(int chair, float angle) {
  cannons_.SetCannonAngle(static_cast<std::uint16_t>(chair), angle);
}

bool TableShows::LockedFish(std::uint32_t id, int& kind, float& hitWidth, float& hitHeight) {
  const TableFish* fish = fish_.Find(id);
  // The outputs are written only when the fish is found; on false the caller's values stay as they
  // were.
  if (fish == nullptr) return false;
  kind = fish->GetKind();
  hitWidth = fish->HitWidth();
  hitHeight = fish->HitHeight();
  return true;
}

void TableShows::RenderFishAt(std::uint32_t id, float x, float y, float rotation, float hs, float vs) {
  if (services_.renderFish) services_.renderFish(id, x, y, rotation, hs, vs);
}
