/*
 * Keeps a look for each roster fish that has one to show, and moves a look to the dying list when
 * its fish is caught. Update matches looks to the roster by id and kind, places their emitters and
 * sorts them by depth; Render draws that order, then the dying, then the bosses. OnCatch has to
 * run while the fish is still in the roster, since it needs its path position. Emitter handles
 * belong to the entries and go back through the services.
 */
#include "TableFishLooks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "hgeAnimation.h"

TableFishLooks::TableFishLooks() = default;

TableFishLooks::~TableFishLooks() = default;
TableFishLooks::TableFishLooks(TableFishLooks&&) noexcept = default;
TableFishLooks& TableFishLooks::operator=(TableFishLooks&&) noexcept = default;

void TableFishLooks::Bind(hgeResourceCache* cache, CatchServices services) {
  cache_ = cache;
  source_ = LookSource::Of(cache);
  services_ = std::move(services);
  bosses_.SetLog(services_.log);
  for (Entry& e : order_) ReleaseEmitters(e);
  order_.clear();
}

void TableFishLooks::AttachEmitters(Entry& entry) {
  if (!services_.attachEmitter) return;
  const int kind = entry.look->Kind();
  auto attach = [&](const char* name, float scale) {
    const int handle = services_.attachEmitter(name, scale);
    // A handle of 0 means there is no such emitter; it is not kept, so placing and releasing see
    // real handles only.
    if (handle > 0) entry.emitters.push_back(handle);
    return handle > 0;
  };
  if (kind == 12) {
    // Kind 12 swims with its school of small fish.
    if (attach("Small Fishes", 0.5f * sx_)) {
      const FishDepths d = FishDepthsOfKind(12, true);
      entry.look->SetDepths(d.live, d.death);
    }
  } else if (kind >= 24 && kind <= 26) {
    for (int dish = 0; dish < 3; ++dish) attach("Whirlpool", 0.7f * sx_);  // one under each dish
  } else if (kind >= 30 && kind <= 39) {
    attach("Explosion2", 0.6f * sx_);
  }
}

void TableFishLooks::PlaceEmitters(const Entry& entry, const TableFish& fish, bool run) {
  if (entry.emitters.empty() || !services_.placeEmitter) return;
  const int kind = fish.GetKind();
  if (kind >= 27 && kind <= 29) return;  // left where they are
  PathPoint p;
  if (!fish.GetPathPosition(p)) return;
  // The flipped view turns the heading by half a turn, subtracting for positive headings so it
  // stays within -pi to pi: 1.0 becomes about -2.14.
  const float d = p.direction, shown = flipped_ ? (d > 0 ? d - kPi : d + kPi) : d;
  const float keep = std::numeric_limits<float>::quiet_NaN();
  for (std::size_t k = 0; k < entry.emitters.size(); ++k) {
    float x = p.x, y = p.y, z = 0.549f, degrees = keep;
    if (kind == 12) {
      // The school trails 40 units behind the fish; at heading 0 it lies straight to the left.
      x -= 40 * sx_ * std::cos(d);
      y -= 40 * sy_ * std::sin(d);
      // Heading 0 gives 90 degrees, and a quarter turn gives 0.
      degrees = (kPi / 2 - shown) * 180 / kPi;
    } else if (kind >= 24 && kind <= 26) {
      // Handles 0, 1 and 2 get offsets of 120, 0 and -120 along the heading.
      const float o = 120.0f - 120.0f * static_cast<float>(k);
      x += o * sx_ * std::cos(d);
      y += o * sx_ * std::sin(d);
      z = 0.55f;
    }
    // Mirroring comes after the offsets, so they turn round together with the fish.
    if (flipped_) {
      x = 1601.0f * sx_ - x;
      y = 900.0f * sy_ - y;
    }
    services_.placeEmitter(entry.emitters[k], x, y, z, degrees, run);
  }
}

void TableFishLooks::ReleaseEmitters(Entry& entry) {
  if (services_.releaseEmitter)
    for (int handle : entry.emitters) services_.releaseEmitter(handle);
  entry.emitters.clear();
}

FishLook* TableFishLooks::Find(std::uint32_t id) const {
  for (const Entry& e : order_)
    if (e.id == id) return e.look.get();
  return nullptr;
}

void TableFishLooks::Update(const FishRoster& fish, float dt) {
  bosses_.Update(dt);
  std::unordered_map<std::uint32_t, const TableFish*> live;
  // These pointers belong to the roster and are used within this call only.
  for (const auto& f : fish.All()) live.emplace(f->GetFishID(), f.get());
  // Gone fish lose their look; one of a changed kind gets a new one.
  std::erase_if(order_, [&](Entry& e) {
    auto it = live.find(e.id);
    const bool gone = it == live.end() || it->second->GetKind() != e.look->Kind();
    // Erasing an entry does not give its handles back, so they are released first.
    if (gone) ReleaseEmitters(e);
    return gone;
  });
  for (const auto& f : fish.All()) {
    if (Find(f->GetFishID()) != nullptr) continue;
    // A fish for which no look can be made gets no entry, and is tried again on the next update.
    if (auto look = FishLook::Make(f->GetKind(), f->GetMultiple(), f->GetDish(), f->HitHeight() * sy_, source_)) {
      order_.push_back({f->GetFishID(), std::move(look), {}});
      AttachEmitters(order_.back());
    }
  }
  for (Entry& e : order_) {
    // Always found: the entries left after the erase, and the ones just added, all have their id
    // in the roster.
    const TableFish* f = live[e.id];
    e.look->SetMultiple(f->GetMultiple());
    PathPoint p;
    // Registered by id at each step, since OnCatch has nothing but the id to go by once the fish
    // is gone.
    if (f->IsHittable() && f->GetPathPosition(p)) bosses_.Register(e.id, f->GetKind(), p.x, p.y);
    e.look->Update(dt);
    PlaceEmitters(e, *f, f->IsHittable());
  }
  // Sorting last frame's order stably keeps fish of equal depth from swapping places and
  // flickering; a new fish goes after its equals.
  std::stable_sort(order_.begin(), order_.end(),
                   [](const Entry& a, const Entry& b) { return a.look->GetDepth() > b.look->GetDepth(); });
  for (Dying& d : dying_) {
    d.look->Update(dt);
    if (d.popup) d.popup->Update(dt);
  }
  // An entry stays until both its death animation and its score popup are over.
  std::erase_if(dying_, [](const Dying& d) {
    return !d.look->DeathPlaying() && (!d.popup || !d.popup->IsActive());
  });
}

void TableFishLooks::OnCatch(const TableFish* fish, std::uint32_t id, int chair, std::int64_t score, bool big) {
  if (fish == nullptr) {
    bosses_.Play(id, cache_);
    return;
  }
  const int kind = fish->GetKind();
  PathPoint p;
  const bool onPath = fish->GetPathPosition(p);
  if (BossAnimationOfKind(kind) != nullptr) {
    if (onPath) bosses_.Register(id, kind, p.x, p.y);
    bosses_.Start(id, kind, p.x, p.y, cache_);
  }
  // Without a position there is no popup, sound or burst; the look stays in the order until an
  // update finds the fish gone.
  if (!onPath) return;
  auto it = std::find_if(order_.begin(), order_.end(), [id](const Entry& e) { return e.id == id; });
  Dying d;
  if (it != order_.end()) {
    PlaceEmitters(*it, *fish, false);  // a caught fish's emitters stop
    ReleaseEmitters(*it);
    // The living look goes on as the dying one. It leaves the order so that it isn't drawn twice;
    // were the fish to stay in the roster, the next update would give it a new look.
    d.look = std::move(it->look);
    order_.erase(it);
  } else {
    // Reached when the fish had no look yet, for instance when caught before its first update.
    d.look = FishLook::Make(kind, fish->GetMultiple(), fish->GetDish(), fish->HitHeight() * sy_, source_);
  }
  if (d.look) {
    d.look->StartDying();
    // A multiple of 5 still uses the small digits, 6 the large ones.
    hgeAnimation* strip = source_.animation ? source_.animation(fish->GetMultiple() > 5 ? "score_num" : "score_num_small")
                                            : nullptr;
    // The popup owns its strip, so it gets a copy and the source's own strip is left alone.
    d.popup = std::make_unique<SeatScorePopup>(strip ? std::make_unique<hgeAnimation>(*strip) : nullptr);
    d.popup->Start(chair, score, p.x, p.y);
    d.popup->Reset();
    d.point = p;
    dying_.push_back(std::move(d));
  }
  PlayCatchShow(kind, p, chair, big);
}

void TableFishLooks::PlayCatchShow(int kind, const PathPoint& p, int chair, bool big) {
  auto effect = [this](int index) {
    if (services_.playEffect) services_.playEffect(index);
  };
  effect(big ? 8 : 2);
  if (services_.playFishSound) services_.playFishSound(kind);
  const CatchShow show = CatchShowOfKind(kind);
  if (show.wholeScreen && services_.wholeScreen) services_.wholeScreen(chair);
  for (const char* name : show.emitters)
    if (name && services_.burst) services_.burst(name, p.x, p.y);
  if (show.iceFrame && services_.iceFrame) services_.iceFrame(p.x, p.y);
  // A shake of 0 steps means none for this kind.
  if (show.shake && services_.screenShake) services_.screenShake(show.shake);
  if (show.sound4) effect(4);
}

std::vector<std::uint32_t> TableFishLooks::DrawOrder() const {
  std::vector<std::uint32_t> ids;
  for (const Entry& e : order_) ids.push_back(e.id);
  return ids;
}

PathPoint ShownPoint(PathPoint p, float dx, float dy, bool flipped, float width, float height) {
  // The shake is added before the mirror, so it moves the flipped picture the other way: at width
  // 1601, x 100 with dx 5 is drawn at 1496 instead of 1501.
  p.x += dx;
  p.y += dy;
  if (flipped) {
    p.x = width - p.x;
    p.y = height - p.y;
    p.direction = p.direction > 0 ? p.direction - 3.14159265f : p.direction + 3.14159265f;
  }
  return p;
}

void TableFishLooks::StartHitFlash(std::uint32_t id) {
  if (FishLook* look = Find(id)) look->StartHitFlash();
}

void TableFishLooks::Render(const FishRoster& fish, float sx, float sy, bool flipped, float dx, float dy) {
  // Kept for the next Update, which scales and places emitters by these values; before the first
  // drawing they are 1, 1 and not flipped.
  SetView(sx, sy, flipped);
  const float width = 1601.0f * sx, height = 900.0f * sy;
  auto place = [&](const PathPoint& p) { return ShownPoint(p, dx, dy, flipped, width, height); };
  for (const Entry& e : order_) {
    // The order dates from the last Update and the roster may have lost fish since, so each one is
    // looked up again.
    const TableFish* f = fish.Find(e.id);
    PathPoint p;
    if (f == nullptr || !f->IsHittable() || !f->GetPathPosition(p)) continue;
    p = place(p);
    e.look->Render(p.x, p.y, p.direction, sx, sy);
  }
  for (Dying& d : dying_) {
    const PathPoint p = place(d.point);
    d.look->Render(p.x, p.y, p.direction, sx, sy);
    // The popup gets the offset and the flip themselves, because its stored point is neither
    // shaken nor mirrored.
    if (d.popup) d.popup->Render(dx, dy, sx, sy, flipped, width, height);
  }
  bosses_.Render(dx, dy, sx, sy, flipped, width, height);
}

void TableFishLooks::Clear() {
  // Handles go back before the entries vanish. The cache, source and services stay bound, so the
  // next Update can build looks again.
  for (Entry& e : order_) ReleaseEmitters(e);
  order_.clear();
  dying_.clear();
  bosses_.Clear();
}
