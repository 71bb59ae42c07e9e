// The table's fish as they are seen: a look per fish of the roster, drawn far to near
// in a stable order, the caught ones dying with their score popup where they were, the
// catch's sounds, emitters and shake by kind, and the bosses' large deaths. Threads: the
// main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BossDeathEffects.h"
#include "FishRoster.h"
#include "FishTwoLook.h"
#include "SeatScorePopup.h"

class hgeResourceCache;

// What the fish and their catches reach outside themselves; any part left empty does
// nothing.
struct CatchServices {
  // A stopped copy of a named emitter at a scale, for one fish; 0 when there is none.
  std::function<int(const char* name, float scale)> attachEmitter;
  // Moves a copy (turned to `degrees` unless NaN) and runs or stops it.
  std::function<void(int handle, float x, float y, float z, float degrees, bool run)> placeEmitter;
  std::function<void(int handle)> releaseEmitter;
  std::function<void(int)> playEffect;
  std::function<void(int)> playFishSound;
  // The named emitter placed and restarted at a point; false when there is none.
  std::function<bool(const char*, float x, float y)> burst;
  std::function<void(int)> screenShake;
  std::function<void(int chair)> wholeScreen;
  std::function<void(float x, float y)> iceFrame;
  std::function<void(const std::string&)> log;
};

// Where a fish's point is drawn: moved by the shake's (dx, dy), then mirrored with its
// heading half a turn round in the flipped view of a width x height window.
PathPoint ShownPoint(PathPoint p, float dx, float dy, bool flipped, float width, float height);

class TableFishLooks {
 public:
  TableFishLooks();
  ~TableFishLooks();
  TableFishLooks(TableFishLooks&&) noexcept;
  TableFishLooks& operator=(TableFishLooks&&) noexcept;
  // The content script's pictures (null: nothing is drawn) and the catch's services.
  void Bind(hgeResourceCache* cache, CatchServices services);
  // Pictures from elsewhere than the cache (tests).
  void SetSource(LookSource source) { source_ = std::move(source); }

  // Looks for new fish, none for those gone; the bosses follow their fish; the dying
  // play out.
  void Update(const FishRoster& fish, float dt);
  // A catch message for a fish of the roster (null when it is gone) that is about to
  // leave it. `big`: the chair's cannon is an ion cannon.
  void OnCatch(const TableFish* fish, std::uint32_t id, int chair, std::int64_t score, bool big);
  // The fish ids in drawing order: far to near, equal depths as they were.
  std::vector<std::uint32_t> DrawOrder() const;
  // (dx, dy): the screen shake's offset.
  void Render(const FishRoster& fish, float sx, float sy, bool flipped, float dx = 0, float dy = 0);
  // A bullet of the own seat touched the fish.
  void StartHitFlash(std::uint32_t id);
  // The window's factors and the flipped view, as the last drawing had them.
  void SetView(float sx, float sy, bool flipped) {
    sx_ = sx;
    sy_ = sy;
    flipped_ = flipped;
  }
  void Clear();

  FishLook* Find(std::uint32_t id) const;
  std::size_t DyingCount() const { return dying_.size(); }
  BossDeathEffects& Bosses() { return bosses_; }

 private:
  struct Dying {
    std::unique_ptr<FishLook> look;
    std::unique_ptr<SeatScorePopup> popup;
    PathPoint point;
  };
  struct Entry {
    std::uint32_t id;
    std::unique_ptr<FishLook> look;
    std::vector<int> emitters;
  };
  void PlayCatchShow(int kind, const PathPoint& point, int chair, bool big);
  void AttachEmitters(Entry& entry);
  // Follows the fish, running while it swims.
  void PlaceEmitters(const Entry& entry, const TableFish& fish, bool run);
  void ReleaseEmitters(Entry& entry);

  hgeResourceCache* cache_ = nullptr;
  LookSource source_;
  CatchServices services_;
  std::vector<Entry> order_;  // drawing order, kept between frames
  std::vector<Dying> dying_;
  BossDeathEffects bosses_;
  float sx_ = 1, sy_ = 1;
  bool flipped_ = false;
};
