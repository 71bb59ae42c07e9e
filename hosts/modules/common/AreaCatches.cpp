/*
 * Keeps special catches by fish id until they are answered, dropped with their seat or expired,
 * and builds the group catch that answers them. ReadAreaCatch unpacks a command, Find matches it
 * to its seat's entry, and Resolve picks the fish and adds up the win. Resolve changes no entry,
 * so counting answers and calling Finish are left to the caller.
 */
#include "AreaCatches.h"

#include <algorithm>
#include <cstring>
#include <set>

std::vector<BYTE> CatchGroupBytes(const CMD_S_CatchGroupHead& head, const std::vector<DWORD>& ids,
                                  const std::vector<INT>& scores) {
  // Ids and scores pair by index, so the shorter list decides the count.
  const std::size_t n = std::min(ids.size(), scores.size());
  CMD_S_CatchGroupHead h = head;
  h.count = static_cast<INT>(n);
  std::vector<BYTE> bytes(sizeof h + 8 * n);
  std::memcpy(bytes.data(), &h, sizeof h);
  if (n > 0) {
    // For two fish the ids start at byte 34, the scores at 42, and the record ends at 50.
    std::memcpy(bytes.data() + sizeof h, ids.data(), 4 * n);
    std::memcpy(bytes.data() + sizeof h + 4 * n, scores.data(), 4 * n);
  }
  return bytes;
}

// Bytes 6 to 9, the sender's level, are not read. Use `ask` only after true: a wrong count is
// found when chair and fish are already overwritten.
bool ReadAreaCatch(const void* data, WORD size, AreaCatchAsk& ask) {
  constexpr WORD kHead = 14;
  if (data == nullptr || size < kHead || size > kHead + 4 * kMaxCatchIds || (size - kHead) % 4 != 0) return false;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  DWORD count;
  std::memcpy(&ask.chair, bytes, 2);
  std::memcpy(&ask.fishID, bytes + 2, 4);
  std::memcpy(&count, bytes + 10, 4);
  // The count must match the bytes before it sizes the list: 22 bytes hold exactly 2 ids.
  if (count != DWORD(size - kHead) / 4) return false;
  ask.ids.resize(count);
  if (count > 0) std::memcpy(ask.ids.data(), bytes + kHead, 4 * std::size_t(count));
  return true;
}

AreaCatches::Pending* AreaCatches::Find(WORD chair, DWORD fishID) {
  auto found = pending_.find(fishID);
  return found == pending_.end() || found->second.chair != chair ? nullptr : &found->second;
}

std::vector<AreaCatches::Pending> AreaCatches::DropSeat(WORD chair) {
  std::vector<Pending> dropped;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.chair != chair) {
      ++it;
      continue;
    }
    dropped.push_back(it->second);
    it = pending_.erase(it);
  }
  return dropped;
}

LONGLONG AreaCatches::Unpaid(const Pending& pending) {
  if (pending.paysAtFirstAnswer && pending.answered > 0) return 0;
  return static_cast<LONGLONG>(pending.bulletMultiple) * pending.fishMultiple;
}

std::vector<AreaCatches::Pending> AreaCatches::Expire(DWORD tick) {
  std::vector<Pending> late;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Unsigned subtraction survives the tick's wrap: from 0xFFFFFF00 to 0x100 is 512 ms. At
    // exactly kWaitMs an entry still waits.
    if (tick - it->second.started <= kWaitMs) {
      ++it;
      continue;
    }
    late.push_back(it->second);
    it = pending_.erase(it);
  }
  return late;
}

AreaCatches::Group AreaCatches::Resolve(const Pending& pending, const std::vector<DWORD>& ids, bool cause,
                                        std::size_t limit, const FindFish& find, const TakesFish& takes) {
  Group group;
  std::vector<INT> scores;
  std::set<DWORD> named;
  for (std::size_t i = 0; i < ids.size() && group.taken.size() < limit; ++i) {
    const DWORD id = ids[i];
    // The special fish is paid through `cause`, so naming it here must not pay it twice.
    if (id == pending.fishID || !named.insert(id).second) continue;
    const std::optional<Fish> fish = find(id);
    if (!fish || !takes(*fish)) continue;
    group.taken.push_back(id);
    scores.push_back(pending.bulletMultiple * fish->multiple);
  }
  CMD_S_CatchGroupHead head{};
  head.chair = pending.chair;
  head.fishID = pending.fishID;
  head.value = static_cast<DWORD>(pending.fishMultiple);
  // With a bullet multiple of 10, a fish multiple of 30 and taken fish of 2 and 5, the total is
  // 300 + 20 + 50 = 370; without `cause` it is 70.
  head.fishScore = cause ? static_cast<LONGLONG>(pending.bulletMultiple) * pending.fishMultiple : 0;
  head.delay = kChainDelay;
  group.total = head.fishScore;
  for (INT score : scores) group.total += score;
  head.totalScore = group.total;
  group.bytes = CatchGroupBytes(head, group.taken, scores);
  return group;
}
