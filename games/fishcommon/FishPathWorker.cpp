/*
 * Builds fish paths on a background thread and works out how old each fish already is. Queue moves
 * requests into a shared list under the lock and wakes Run, which takes the whole list and works
 * through it without the lock. Apply turns a request into one hand-over according to its type and
 * publishes it as the last step, so the main thread gets a complete one or none. Ages come from
 * FishClock, less a delay per index in some formations.
 */
#include "FishPathWorker.h"

float FishClock::FrameTime(bool reset) {
  std::uint32_t now = Now();
  std::uint32_t mark = FrameMark();
  // The unsigned difference stays right when the 32-bit tick wraps between mark and now.
  float seconds = static_cast<float>(static_cast<std::uint32_t>(now - mark)) / 1000.0f;
  if (reset) SetFrameMark(now);
  return seconds;
}

float FishClock::AgeOf(std::uint32_t creationTick) const {
  std::uint32_t now = Now();
  // Signed 64-bit arithmetic lets a fish whose creation lies ahead get a negative age.
  std::int64_t elapsed = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(creationTick) - ClockOffset();
  float sinceFrame = static_cast<float>(static_cast<std::uint32_t>(now - FrameMark())) / 1000.0f;
  // With now 10000, creation 4000, offset 1000, accumulator 0.5 and mark 9950, the age is 5 - 0.5
  // - 0.05 = 4.45 seconds.
  return static_cast<float>(elapsed) / 1000.0f - Accumulator() - sinceFrame;
}

float FormationSixDelay(int i) {
  if (i < 240) return static_cast<float>((i / 60) * 6);
  // Integer division gives two neighbours the same delay: 250 and 251 both get 5 * 1.5 * 2 = 15
  // seconds.
  float half = static_cast<float>((i - 240) / 2);
  if (i < 252) return half * 1.5f * 2.0f;
  if (i < 256) return half * 1.6f * 2.0f;
  return half * 1.7f * 2.0f;
}

float FormationSevenDelay(int i) {
  if (i < 180) return static_cast<float>((i / 30) * 2);
  // The extra 2 widens the gap between groups once: index 179 waits 10 seconds, 180 waits 14.
  if (i < 270) return static_cast<float>((i / 30) * 2 + 2);
  if (i < 274) return 12.0f;
  if (i < 276) return 5.0f;
  return 16.0f;
}

void TableFormationEntry(std::uint32_t tick, int i, unsigned& entry, float& delay) {
  if (i >= 180) {
    entry = static_cast<unsigned>(i - 177);
    delay = static_cast<float>((i - 180) * 10);
    return;
  }
  // Ten neighbouring fish share an entry. Tick 1234 and index 57 give 1230 + 57 = 1287, cut to
  // 1280, and 1280 % 208 = 32.
  entry = (((tick / 10) * 10 + static_cast<std::uint32_t>(i)) / 10 * 10) % 208u;
  if (i < 100)
    delay = static_cast<float>(i % 60) * 0.5f;
  else if (i < 140)
    delay = static_cast<float>(i - 100);
  else
    delay = static_cast<float>(i - 140);
}

FishPathWorker::FishPathWorker(IFishPathSource& source, const FishClock& clock) : source_(source), clock_(clock) {}

FishPathWorker::~FishPathWorker() { Stop(); }

bool FishPathWorker::Start() {
  if (thread_.joinable()) return true;
  // Must be cleared before the thread starts, or a restarted Run would return at once.
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void FishPathWorker::Stop() {
  if (!thread_.joinable()) return;
  {
    // Setting the flags under the lock keeps the wake-up from falling between Run's test and its
    // wait.
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
    signalled_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void FishPathWorker::Queue(std::vector<FishPathRequest>&& requests) {
  if (requests.empty()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (FishPathRequest& r : requests) pending_.push_back(std::move(r));
    signalled_ = true;
  }
  requests.clear();
  wake_.notify_one();
}

void FishPathWorker::DropPending() {
  // Declared before the lock guard so that it is destroyed after the unlock; fish released here
  // are destroyed without holding up Queue.
  std::vector<FishPathRequest> dropped;
  std::lock_guard<std::mutex> hold(lock_);
  dropped.swap(pending_);
}

std::size_t FishPathWorker::PendingCount() {
  std::lock_guard<std::mutex> hold(lock_);
  return pending_.size();
}

void FishPathWorker::Run() {
  std::vector<FishPathRequest> work;
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      // The flag keeps a signal that arrives while a batch is in work, when nobody is waiting.
      wake_.wait(hold, [&] { return signalled_; });
      signalled_ = false;
      if (stop_) return;
      for (FishPathRequest& r : pending_) work.push_back(std::move(r));
      pending_.clear();
    }
    // Taking from the back serves the newest request first; popping it releases the worker's hold
    // on the fish.
    while (!work.empty()) {
      if (!work.back().fish) {
        work.pop_back();
        continue;
      }
      if (stop_) return;
      Apply(work.back());
      work.pop_back();
      if (stop_) return;
    }
  }
}

void FishPathWorker::Apply(const FishPathRequest& r) {
  FishPathTarget* fish = r.fish.get();
  if (fish == nullptr) return;
  auto handoff = std::make_unique<FishPathHandoff>();
  const float age = clock_.AgeOf(r.creationTick);
  // Thirty path steps per second: an age of 2.5 starts at step 75.
  const int startStep = age > 0 ? static_cast<int>(age * 30.0f) : 0;
  switch (r.type) {
    case 0: {
      const int kind = fish->GetPathKind();
      if (kind == 2 || kind == 3) {
        const FishPath* table = source_.TablePath(static_cast<unsigned>(r.pathIndex));
        if (table == nullptr) return;  // outside the table: the fish keeps no path
        handoff->path = *table;
      } else {
        // The request holds at most five control points, and a path needs two.
        if (r.count < 2 || r.count > 5) return;
        if (kind == 0)
          source_.BuildLine(r.x, r.y, r.count, handoff->path, fish->GetSpeed());
        else
          source_.BuildBezier(r.x, r.y, r.count, handoff->path, fish->GetSpeed());
      }
      if (handoff->path.size() < 2) return;  // never tried again
      handoff->setAge = true;
      handoff->age = age;
      if (age > 0) {
        handoff->setIndex = true;
        handoff->pathIndex = startStep;
      }
      handoff->hittable = true;
      break;
    }
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
      const FishPath* formation = source_.FormationPath(r.type, r.formationIndex);
      if (formation == nullptr) return;
      handoff->mirror = r.type == 1 && fish->GetKind() == 19;
      handoff->pathKind = 0;
      handoff->appendPath = true;
      handoff->path = *formation;
      handoff->setAge = true;
      handoff->setIndex = true;
      if (r.type == 2) {
        handoff->setPause = source_.FormationPause(r.formationIndex, handoff->pausePoint, handoff->pauseSteps);
      }
      if (r.type <= 5) {
        handoff->age = age;
        handoff->pathIndex = startStep;
      } else if (r.type == 6) {
        // The age stays negative until the delay has passed, and the path index keeps its default
        // 0, so the fish starts at the first point.
        handoff->age = age - FormationSixDelay(r.formationIndex);
      } else {
        handoff->age = age - FormationSevenDelay(r.formationIndex);
        if (r.formationIndex >= 276) {
          handoff->setPause = true;
          handoff->pausePoint = 0;
          handoff->pauseSteps = 120;
        }
      }
      break;
    }
    case 8: {
      // The upper bound also keeps the pause table's index within its three entries.
      if (r.formationIndex < 0 || r.formationIndex > 182) return;
      unsigned entry = 0;
      float delay = 0;
      TableFormationEntry(r.creationTick, r.formationIndex, entry, delay);
      const FishPath* table = source_.TablePath(entry);
      if (table == nullptr) return;
      handoff->setAge = true;
      handoff->age = age - delay;
      if (r.formationIndex >= 180) {
        static constexpr int kPausePoints[3] = {200, 100, 100};
        handoff->setPause = true;
        handoff->pausePoint = kPausePoints[r.formationIndex - 180];
        handoff->pauseSteps = 200;
      }
      handoff->pathKind = 2;
      handoff->path = *table;
      handoff->setIndex = true;
      handoff->pathIndex = 0;
      break;
    }
    default:
      return;
  }
  // The early returns above skip this, leaving an earlier hand-over in place.
  fish->Publish(std::move(handoff));
}
