#include "TableFishLooks.h"

#include <algorithm>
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
  order_.clear();
}

FishLook* TableFishLooks::Find(std::uint32_t id) const {
  for (const Entry& e : order_)
    if (e.id == id) return e.look.get();
  return nullptr;
}

void TableFishLooks::Update(const FishRoster& fish, float dt) {
  bosses_.Update(dt);
  std::unordered_map<std::uint32_t, const TableFish*> live;
  for (const auto& f : fish.All()) live.emplace(f->GetFishID(), f.get());
  // Gone fish lose their look; one of a changed kind gets a new one.
  std::erase_if(order_, [&](const Entry& e) {
    auto it = live.find(e.id);
    return it == live.end() || it->second->GetKind() != e.look->Kind();
  });
  for (const auto& f : fish.All()) {
    if (Find(f->GetFishID()) != nullptr) continue;
    if (auto look = FishLook::Make(f->GetKind(), f->GetMultiple(), f->GetDish(), f->HitHeight() * sy_, source_))
      order_.push_back({f->GetFishID(), std::move(look)});
  }
  for (Entry& e : order_) {
    const TableFish* f = live[e.id];
    e.look->SetMultiple(f->GetMultiple());
    PathPoint p;
    if (f->IsHittable() && f->GetPathPosition(p)) bosses_.Register(e.id, f->GetKind(), p.x, p.y);
    e.look->Update(dt);
  }
  std::stable_sort(order_.begin(), order_.end(),
                   [](const Entry& a, const Entry& b) { return a.look->GetDepth() > b.look->GetDepth(); });
  for (Dying& d : dying_) {
    d.look->Update(dt);
    if (d.popup) d.popup->Update(dt);
  }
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
  if (!onPath) return;
  auto it = std::find_if(order_.begin(), order_.end(), [id](const Entry& e) { return e.id == id; });
  Dying d;
  if (it != order_.end()) {
    d.look = std::move(it->look);
    order_.erase(it);
  } else {
    d.look = FishLook::Make(kind, fish->GetMultiple(), fish->GetDish(), fish->HitHeight() * sy_, source_);
  }
  if (d.look) {
    d.look->StartDying();
    hgeAnimation* strip = source_.animation ? source_.animation(fish->GetMultiple() > 5 ? "score_num" : "score_num_small")
                                            : nullptr;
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
  if (show.shake && services_.screenShake) services_.screenShake(show.shake);
  if (show.sound4) effect(4);
}

std::vector<std::uint32_t> TableFishLooks::DrawOrder() const {
  std::vector<std::uint32_t> ids;
  for (const Entry& e : order_) ids.push_back(e.id);
  return ids;
}

void TableFishLooks::Render(const FishRoster& fish, float sx, float sy, bool flipped) {
  sx_ = sx;
  sy_ = sy;
  const float width = 1601.0f * sx, height = 900.0f * sy;
  auto place = [&](PathPoint p) {
    if (flipped) {
      p.x = width - p.x;
      p.y = height - p.y;
      p.direction = p.direction > 0 ? p.direction - 3.14159265f : p.direction + 3.14159265f;
    }
    return p;
  };
  for (const Entry& e : order_) {
    const TableFish* f = fish.Find(e.id);
    PathPoint p;
    if (f == nullptr || !f->IsHittable() || !f->GetPathPosition(p)) continue;
    p = place(p);
    e.look->Render(p.x, p.y, p.direction, sx, sy);
  }
  for (Dying& d : dying_) {
    const PathPoint p = place(d.point);
    d.look->Render(p.x, p.y, p.direction, sx, sy);
    if (d.popup) d.popup->Render(0, 0, sx, sy, flipped, width, height);
  }
  bosses_.Render(0, 0, sx, sy, flipped, width, height);
}

void TableFishLooks::Clear() {
  order_.clear();
  dying_.clear();
  bosses_.Clear();
}
