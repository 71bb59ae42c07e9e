// A fish manager over a recording world: pictures made up on request (without a
// texture), emitters by name, and every sound, shake, stunt and effect noted.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CFishManager.h"
#include "hgeAnimation.h"
#include "hgeSprite.h"

namespace fishtest {

// An in-memory particle system whose handles are keys into a map. Find() gives one shared original
// per name, and Duplicate() gives a separate, stopped copy that a fish can own. Calls on a handle
// that no longer exists change nothing, so a test can look at the map afterwards for leftovers.
class FakeParticles final : public FishParticles {
 public:
  struct Emitter {
    std::string name;
    float x = 0, y = 0, z = 0, scale = 1, direction = 0;
    int state = 0, loop = 0;
    bool duplicate = false;
  };
  std::set<std::string> names;  // the effects that exist
  std::map<int, Emitter> emitters;
  // Handles start at 1 because Find() answers 0 for an unknown name. They aren't reused after
  // Delete().
  int next = 1;

  int Find(const char* name) override {
    // Copies are skipped, so a search by name gives the original and not a fish's own emitter.
    for (auto& [id, e] : emitters)
      if (!e.duplicate && e.name == name) return id;
    if (!names.count(name)) return 0;
    emitters[next] = Emitter{name};
    return next++;
  }
  bool Exists(int h) override { return emitters.count(h) != 0; }
  int Duplicate(int h) override {
    if (!Exists(h)) return -1;
    Emitter copy = emitters[h];
    copy.duplicate = true;
    // The copy is stopped even when its original is running; position, scale and loop mode are
    // taken over.
    copy.state = 0;
    emitters[next] = copy;
    return next++;
  }
  void Delete(int h) override { emitters.erase(h); }
  void Move(int h, float x, float y, float z, bool) override {
    if (!Exists(h)) return;
    emitters[h].x = x;
    emitters[h].y = y;
    emitters[h].z = z;
  }
  void SetScale(int h, float s) override {
    if (Exists(h)) emitters[h].scale = s;
  }
  void SetDirection(int h, float d) override {
    if (Exists(h)) emitters[h].direction = d;
  }
  void SetLoopMode(int h, int m) override {
    if (Exists(h)) emitters[h].loop = m;
  }
  int GetState(int h) override { return Exists(h) ? emitters[h].state : 0; }
  void SetState(int h, int s) override {
    if (!Exists(h)) return;
    // Only a change from stopped to running counts as a start, so setting 1 again on a running
    // emitter adds nothing. Copies count under the name they share with their original.
    if (s == 1 && emitters[h].state == 0) ++starts[emitters[h].name];
    emitters[h].state = s;
  }
  std::map<std::string, int> starts;
};

// Wires a CFishManager to recording callbacks. A test sets missing, frames or fps first, then
// creates fish and reads the lists. The callbacks hold this, so a Bench has to stay where it was
// built.
struct Bench {
  FakeParticles particles;  // outlives the fish, which delete their emitters
  CFishManager manager;
  std::vector<std::string> asked;        // picture names asked for, in order
  std::set<std::string> missing;         // names answered with nothing
  std::map<std::string, int> frames;     // frame count of made-up animations (4 by default)
  std::map<std::string, float> fps;      // their frames per second (10 by default)
  std::map<std::string, std::unique_ptr<hgeAnimation>> animations;
  std::map<std::string, std::unique_ptr<hgeSprite>> sprites;
  std::vector<int> effects, fishSounds, shakes;
  std::vector<std::string> stunts;
  std::vector<std::vector<float>> spriteEffects;
  hgeSprite* lastSpriteEffect = nullptr;
  std::vector<std::uint16_t> centres;
  std::vector<std::string> log;
  struct Pay {
    std::uint16_t chair;
    std::int64_t score;
  };
  std::vector<Pay> paid;
  std::vector<int> bingoKinds;
  int random = 0;
  bool flipped = false;

  Bench() {
    FishWorld& w = manager.World();
    w.animation = [this](const char* name) -> hgeAnimation* {
      // Noted before the check for missing names, so a refused picture still counts as asked for.
      asked.push_back(name);
      if (missing.count(name)) return nullptr;
      // Kept by name, so repeated requests give the same pointer. The frame count and speed are
      // read only when the picture is first made; changing them later has no effect on it.
      auto& a = animations[name];
      if (!a) {
        const int n = frames.count(name) ? frames[name] : 4;
        a = std::make_unique<hgeAnimation>(0, n, fps.count(name) ? fps[name] : 10.0f, 0, 0, 32, 32);
      }
      return a.get();
    };
    w.sprite = [this](const char* name) -> hgeSprite* {
      asked.push_back(name);
      if (missing.count(name)) return nullptr;
      auto& s = sprites[name];
      if (!s) s = std::make_unique<hgeSprite>(0, 0, 0, 32, 32);
      return s.get();
    };
    w.particles = &particles;
    w.playEffect = [this](int i) { effects.push_back(i); };
    w.playFishSound = [this](int k) { fishSounds.push_back(k); };
    w.stunt = [this](const std::u16string& name, float, float) { stunts.push_back(std::string(name.begin(), name.end())); };
    // The eleven values are copied in the order they were passed, so a test can compare the whole
    // call at once.
    w.spriteEffect = [this](hgeSprite* s, const float (&v)[11]) {
      lastSpriteEffect = s;
      spriteEffects.emplace_back(v, v + 11);
    };
    w.screenShake = [this](int s) { shakes.push_back(s); };
    // Read at the time of the call, which lets a test turn the view in the middle of a run.
    w.flipped = [this] { return flipped; };
    w.centerEffect = [this](std::uint16_t c) { centres.push_back(c); };
    w.showBingo = [this](std::uint16_t, int kind, std::int64_t) { bingoKinds.push_back(kind); };
    w.payout = [this](std::uint16_t c, std::int64_t s) { paid.push_back({c, s}); };
    w.random = [this] { return random; };
    w.log = [this](const char* line) { log.push_back(line); };
  }
  bool Asked(const std::string& name) const {
    for (const auto& a : asked)
      if (a == name) return true;
    return false;
  }
  int Count(const std::vector<int>& v, int value) const {
    int n = 0;
    for (int x : v) n += x == value;
    return n;
  }
  // A fish standing on `points` copies of one point, released and swimming.
  Fish* Swim(int kind, std::uint32_t id, float x = 800, float y = 450, int points = 600, int multiple = 10) {
    auto f = manager.CreateFish(kind, id, multiple, 2, 60, 40, 0);
    if (!f) return nullptr;
    // Identical points keep the fish in one place while its path index still advances; 600 points
    // last about 20 s.
    f->GetPath().assign(static_cast<std::size_t>(points), PathPoint{x, y, 0});
    f->SetHittable(true);
    // An update of no time, with the fish frozen, takes it into swimming and leaves it at point 0.
    // The path must be set before this, because a released fish without one is finished at once.
    f->Update(0, true);
    // The shared pointer ends here, so the returned one is good only while the manager keeps the
    // fish.
    return f.get();
  }
  // Game steps until the fish reports itself finished; the seconds it took (-1: never).
  static float StepsUntilFinished(Fish& f, float limit = 30) {
    int steps = 0;
    // The update that reports the end isn't counted in steps, hence the + 1 below: ending at the
    // 40th update leaves steps at 39 and gives 40 / 30 = 1.33 s. With the default limit it gives
    // up after 900 updates.
    while (!f.Update(1 / 30.f, false))
      if (++steps > limit * 30) return -1;
    return static_cast<float>(steps + 1) / 30;
  }
};

}  // namespace fishtest
