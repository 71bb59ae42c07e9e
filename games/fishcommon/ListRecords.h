// The two variable-length records of main 200, one wire layout for both games: a group
// of fish caught at once (the head, then `count` ids, then `count` scores) and a scene
// switch (formation, background, count, `count` kinds, `count` ids, the base tick).
// Read field by field into a whole record; bytes behind a complete record are ignored.
// Header only, so that a table's tests can read what the table writes. No state; any
// thread.
#pragma once

#include <cstddef>
#include <cstring>

#include "FishRecords.h"

struct CatchGroup {
  CMD_S_CatchGroupHead head{};
  DWORD ids[kMaxCatchIds] = {};
  INT scores[kMaxCatchIds] = {};
};
struct SceneSwitch {
  INT formation = 0;
  INT background = 0;
  INT count = 0;
  INT kinds[kMaxCatchIds] = {};
  DWORD ids[kMaxCatchIds] = {};
  DWORD baseTick = 0;
};

// Why a record was refused, for a game that tells it.
struct ListRecordFault {
  enum Kind { kNone, kShort, kCount } kind = kNone;
  std::size_t size = 0;  // kShort: the bytes there were (none without data)
  std::size_t end = 0;   // kShort: the offset the field that did not fit ends at
};

namespace list_records {

// Reads fields in wire order; a read past the data fails and says where.
class BoundedReader {
 public:
  BoundedReader(const void* data, WORD size, ListRecordFault& fault)
      : data_(static_cast<const BYTE*>(data)), size_(data ? size : 0), fault_(fault) {}
  // Into a field of a packed record: by address and width, never through a reference.
  bool Read(void* field, std::size_t width) {
    if (at_ + width > size_) {
      fault_ = {ListRecordFault::kShort, size_, at_ + width};
      return false;
    }
    std::memcpy(field, data_ + at_, width);
    at_ += width;
    return true;
  }
  bool CountInRange(INT count) {
    if (count >= 0 && count <= kMaxCatchIds) return true;
    fault_ = {ListRecordFault::kCount, size_, 0};
    return false;
  }
  std::size_t Position() const { return at_; }

 private:
  const BYTE* data_;
  std::size_t size_;
  ListRecordFault& fault_;
  std::size_t at_ = 0;
};

}  // namespace list_records

// Both clear the record first and return the bytes read, or 0 when the data is short or
// the count lies outside 0..300 (the count is checked as soon as it is read); `fault`,
// when given, says which.
inline std::size_t ReadCatchGroup(const void* data, WORD size, CatchGroup& out, ListRecordFault* fault = nullptr) {
  out = CatchGroup{};
  ListRecordFault unused;
  list_records::BoundedReader r(data, size, fault ? *fault : unused);
  CMD_S_CatchGroupHead& h = out.head;
  // The fish's own score in its two 32-bit halves: a record cut inside it is told at the
  // half it ends in.
  BYTE* ownScore = reinterpret_cast<BYTE*>(&h.fishScore);
  if (!r.Read(&h.chair, sizeof(h.chair)) || !r.Read(&h.fishID, sizeof(h.fishID)) ||
      !r.Read(&h.value, sizeof(h.value)) || !r.Read(&h.totalScore, sizeof(h.totalScore)) ||
      !r.Read(ownScore, 4) || !r.Read(ownScore + 4, 4) || !r.Read(&h.count, sizeof(h.count)) ||
      !r.CountInRange(h.count) || !r.Read(&h.delay, sizeof(h.delay)))
    return 0;
  for (int i = 0; i < h.count; ++i)
    if (!r.Read(&out.ids[i], sizeof(out.ids[i]))) return 0;
  for (int i = 0; i < h.count; ++i)
    if (!r.Read(&out.scores[i], sizeof(out.scores[i]))) return 0;
  return r.Position();
}

inline std::size_t ReadSceneSwitch(const void* data, WORD size, SceneSwitch& out, ListRecordFault* fault = nullptr) {
  out = SceneSwitch{};
  ListRecordFault unused;
  list_records::BoundedReader r(data, size, fault ? *fault : unused);
  if (!r.Read(&out.formation, sizeof(out.formation)) || !r.Read(&out.background, sizeof(out.background)) ||
      !r.Read(&out.count, sizeof(out.count)) || !r.CountInRange(out.count))
    return 0;
  for (int i = 0; i < out.count; ++i)
    if (!r.Read(&out.kinds[i], sizeof(out.kinds[i]))) return 0;
  for (int i = 0; i < out.count; ++i)
    if (!r.Read(&out.ids[i], sizeof(out.ids[i]))) return 0;
  if (!r.Read(&out.baseTick, sizeof(out.baseTick))) return 0;
  return r.Position();
}
