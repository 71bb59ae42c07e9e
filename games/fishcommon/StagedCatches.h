// Group catches held back for their effects: each waits out the delay the server gave,
// then starts once (its lightning), and is applied and dropped once its pause has passed
// as well. A catch whose catching fish has gone is still applied. Main thread only.
#pragma once

#include <cstddef>
#include <list>
#include <utility>

template <class Record>
class StagedCatches {
 public:
  // kind: the catching fish's kind; delay: seconds before the catch starts.
  void Add(Record record, int kind, float delay) { staged_.push_back({std::move(record), kind, -delay, false}); }

  // start(record, kind) once a catch's delay has passed; apply(record, kind) once
  // pauseOf(kind) seconds more have passed, and the catch is dropped.
  template <class Start, class PauseOf, class Apply>
  void Update(float dt, Start&& start, PauseOf&& pauseOf, Apply&& apply) {
    for (auto it = staged_.begin(); it != staged_.end();) {
      Staged& s = *it;
      s.timer += dt;
      if (s.timer < 0) {
        ++it;
        continue;
      }
      if (!s.started) {
        s.started = true;
        start(static_cast<const Record&>(s.record), s.kind);
      }
      if (s.timer > pauseOf(s.kind)) {
        apply(static_cast<const Record&>(s.record), s.kind);
        it = staged_.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Clear() { staged_.clear(); }
  std::size_t Count() const { return staged_.size(); }

 private:
  struct Staged {
    Record record;
    int kind;
    float timer;  // negative while the delay lasts
    bool started;
  };
  std::list<Staged> staged_;
};
