// What the table shows beside its fish and weapons: the chip stacks of the eight seats,
// the target locks following the seats' locked fish, the notice bar of the server's
// system messages and the stunt particle effects. Owned by the game manager; loaded on
// the loading thread, everything else on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CJettonView.h"
#include "CLockManager.h"
#include "CStuntEffects.h"
#include "CSystemMessageView.h"
#include "FishRoster.h"

class CCannonManager;
class HGE;
class hgeResourceCache;

// What the shows reach outside the game; any part left empty does nothing.
struct ShowServices {
  // Draws a fish's live look there (the lock badge's miniature), at depth 0.3 for the call.
  std::function<void(std::uint32_t id, float x, float y, float rotation, float hs, float vs)> renderFish;
  // A named particle effect placed at a window point (mirrored in the turned view), depth
  // and scale, and restarted; false when there is none.
  std::function<bool(const char* name, float x, float y, float z, float scale)> burst;
};

class TableShows final : private ILockWorld {
 public:
  // sx, sy: the window's factors; `clock`: the game's millisecond tick; `ownChair`: the
  // own chair (0xFFFF while looking on).
  TableShows(FishRoster& fish, CCannonManager& cannons, float sx, float sy, std::function<std::uint32_t()> clock,
             std::function<int()> ownChair);
  ~TableShows();
  TableShows(const TableShows&) = delete;
  TableShows& operator=(const TableShows&) = delete;

  // The chips', locks' and bar's pictures, the bar's font and the stunts over the engine;
  // a missing lock picture is logged and the table plays on.
  void LoadResources(HGE* hge, hgeResourceCache* cache, const std::string& dataPrefix);
  void SetServices(ShowServices services) { services_ = std::move(services); }
  const ShowServices& Services() const { return services_; }

  CJettonView& Jettons() { return jettons_; }
  CLockManager& Locks() { return locks_; }
  CSystemMessageView& Notices() { return *notices_; }
  CStuntEffects& Stunts() { return *stunts_; }

  // The lock of a chair as the game keeps it (id 0: none): the line runs to the fish while
  // it swims inside the play field, and is cleared otherwise.
  void FollowLock(int chair, std::uint32_t id, int kind);
  // The locks turn their cannons, the chips grow, the bar scrolls, the stunts step on.
  void UpdateLocks();
  void Update(float dt);
  void RenderLocks(float dx, float dy, float hs, float vs, bool flipped) { locks_.Render(dx, dy, hs, vs, flipped); }
  void RenderJettons(float hs, float vs, bool flipped) { jettons_.Render(0, 0, hs, vs, flipped); }
  void RenderStunts();
  void RenderNotices(float hs, float vs) { notices_->Render(hs, vs); }
  // A chair's chips and lock go (a user comes or leaves).
  void ClearSeat(int chair);

 private:
  // ILockWorld
  PlainPoint CannonPosition(int chair) override;
  void SetCannonAngle(int chair, float angle) override;
  int OwnChair() override { return ownChair_ ? ownChair_() : -1; }
  PlainPoint MirrorPoint(float x, float y) override { return {1601.0f * sx_ - x, 900.0f * sy_ - y}; }
  bool LockedFish(std::uint32_t id, int& kind, float& hitWidth, float& hitHeight) override;
  void RenderFishAt(std::uint32_t id, float x, float y, float rotation, float hs, float vs) override;

  FishRoster& fish_;
  CCannonManager& cannons_;
  float sx_, sy_;
  std::function<std::uint32_t()> clock_;
  std::function<int()> ownChair_;
  ShowServices services_;
  CJettonView jettons_;
  CLockManager locks_;
  std::unique_ptr<CSystemMessageView> notices_;
  std::unique_ptr<CStuntEffects> stunts_;
};
