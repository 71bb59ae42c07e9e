// The large death animations of the whole-screen fish (kind 23) and the torpedo boss
// (kind 42): an entry per such fish follows it while it swims, the catch plays its
// animation 1.7 times the table's scale where it was last seen, and when the last one
// ends the animations' resource group is freed. Threads: the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class hgeAnimation;
class hgeResourceCache;

class BossDeathEffects {
 public:
  static constexpr int kResourceGroup = 19024;
  static constexpr float kScale = 1.7f;
  static constexpr double kExpiry = 30.0;

  using Log = std::function<void(const std::string&)>;
  explicit BossDeathEffects(Log log = {});
  void SetLog(Log log) { log_ = std::move(log); }
  ~BossDeathEffects();
  BossDeathEffects(BossDeathEffects&&) noexcept;
  BossDeathEffects& operator=(BossDeathEffects&&) noexcept;

  // Places the entry of a swimming boss fish (any other kind is ignored) unless its
  // animation has started.
  void Register(std::uint32_t id, int kind, float x, float y);
  // Starts the entry's animation from the cache; false when there is no entry, no cache,
  // another cache is in use or the animation cannot be had.
  bool Play(std::uint32_t id, hgeResourceCache* cache);
  // A catch of a boss fish: places, then plays, logging a failure.
  void Start(std::uint32_t id, int kind, float x, float y, hgeResourceCache* cache);
  void Update(float dt);
  void Render(float dx, float dy, float hscale, float vscale, bool flipped, float width, float height);
  void Clear();

  bool Has(std::uint32_t id) const { return entries_.count(id) != 0; }
  bool Playing(std::uint32_t id) const;
  bool GroupInUse() const { return groupInUse_; }
  std::size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    float x = 0, y = 0, direction = 0, scale = kScale;
    double time = 0;
    bool started = false;
    int kind = 0;
    std::string name;
    std::unique_ptr<hgeAnimation> animation;
  };

  std::map<std::uint32_t, Entry> entries_;
  double clock_ = 0;
  hgeResourceCache* cache_ = nullptr;
  bool groupInUse_ = false;
  Log log_;
};
