// The layers the game manager drives: fish, cannons and seats, bullets, locks, coins,
// chips, bingo plates, effects and sounds. Each is a class whose operations the fish
// and weapons replace with the real ones; what is here keeps the state the shell and
// the message handlers need (fish with their paths, seat scores and cannons) and draws
// nothing. Chairs above 5 are ignored everywhere. Threads: the main thread; the loading
// thread runs LoadResources before the game is loaded.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CBulletManager.h"
#include "CCannonManager.h"
#include "CLockManager.h"
#include "CSoundManager.h"
#include "CFishManager.h"
#include "Fish.h"
#include "FishOneRecords.h"
#include "PathGeometry.h"
#include "SeatLayout.h"
#include "SeatTable.h"

class hgeResourceCache;

// What the score shows take from the game around them.
struct SeatShowContext {
  hgeResourceCache* cache = nullptr;
  std::function<SeatPoint(std::uint16_t)> seatPoint;
  std::function<void(int)> playEffect;
  std::function<std::uint32_t()> clock;
  std::function<void(float&, float&)> mirror;
  std::function<float(float, float)> random;
  float width = 1601, height = 900;
};

// Coins, chip stacks and bingo plates: what the handlers hand them.
class CSeatShows {
 public:
  virtual ~CSeatShows() = default;
  virtual void Attach(const SeatShowContext&) {}
  virtual bool LoadResources() { return true; }
  virtual void Update(float) {}
  virtual void Render(float, float, float, float, bool) {}
  virtual void Clear() {}
  virtual void AddJetton(std::uint16_t, std::int64_t) {}
  virtual void ClearSeat(std::uint16_t) {}
  virtual void ShowBingo(std::uint16_t, int, std::int64_t) {}
  virtual void AddBingo(std::uint16_t, int, std::int64_t) {}
  // The coins of a catch at a fish's point, flying to the chair's seat.
  virtual void AddCoins(int, const PathPoint&, std::uint16_t, std::int64_t) {}
};
// The coins, chips and bingo plates of the game.
std::unique_ptr<CSeatShows> MakeSeatShows();

// Effects of subsystems outside the spine: chain catches, stunts, screen effects.
class CEffectHost {
 public:
  virtual ~CEffectHost() = default;
  virtual bool LoadResources() { return true; }
  virtual void Update(float) {}
  virtual void Render(float, float, bool) {}
  // The chain or bomb catch of a group record; it applies the catch when it strikes.
  virtual void StartChainCatch(const struct CatchGroup&) {}
  virtual void DropPending() {}
  virtual void StopFreezeEffects() {}
};


// Every layer the game manager owns.
struct FishLayers {
  std::unique_ptr<CFishManager> fish = std::make_unique<CFishManager>();
  std::unique_ptr<CCannonManager> cannons = std::make_unique<CCannonManager>(FishOneCannonTable());
  std::unique_ptr<CBulletManager> bullets = std::make_unique<CBulletManager>();
  std::unique_ptr<CLockManager> locks = std::make_unique<CLockManager>();
  std::unique_ptr<CSeatShows> shows = MakeSeatShows();
  std::unique_ptr<CEffectHost> effects = std::make_unique<CEffectHost>();
  std::unique_ptr<CSoundManager> sounds = std::make_unique<CSoundManager>();
};

