/*
 * Holds started special catches by fish id until they are finished, dropped with their seat or
 * expired. Resolve prices an area answer and removes the taken fish from the pond, but leaves the
 * pending table alone: counting answers and calling Finish are the caller's part.
 */
#include "AreaCatches.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "FishRules.h"

std::vector<BYTE> CatchGroupBytes(const CMD_S_CatchGroupHead& head, const std::vector<DWORD>& ids,
                                  const std::vector<INT>& scores) {
  // The longer list is cut to the shorter, and the head's count is overwritten to match. Two fish
  // give 34 + 16 = 50 bytes.
  const std::size_t n = std::min(ids.size(), scores.size());
  CMD_S_CatchGroupHead h = head;
  h.count = static_cast<INT>(n);
  std::vector<BYTE> bytes(sizeof h + 8 * n);
  std::memcpy(bytes.data(), &h, sizeof h);
  if (n > 0) {
    std::memcpy(bytes.data() + sizeof h, ids.data(), 4 * n);
    std::memcpy(bytes.data() + sizeof h + 4 * n, scores.data(), 4 * n);
  }
  return bytes;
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
  if (fishrules::IsMultipleFish(pending.kind) && pending.answered > 0) return 0;
  // A bullet multiple of 5 on a fish multiple of 20 owes 100. The cast comes first so that the
  // product is made in 64 bits.
  return static_cast<LONGLONG>(pending.bulletMultiple) * pending.fishMultiple;
}

std::vector<AreaCatches::Pending> AreaCatches::Expire(DWORD tick) {
  std::vector<Pending> late;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Unsigned subtraction stays right when the tick counter wraps: started at 0xFFFFFF00 and seen
    // at 0x100 is 512 ms. A wait of exactly kWaitMs is not yet late.
    if (tick - it->second.started <= kWaitMs) {
      ++it;
      continue;
    }
    late.push_back(it->second);
    it = pending_.erase(it);
  }
  return late;
}

std::vector<BYTE> AreaCatches::Resolve(const Pending& pending, const std::vector<DWORD>& ids, bool cause,
                                       INT areaBound, FishPond& pond, LONGLONG& total) {
  const std::size_t limit = static_cast<std::size_t>(fishrules::AreaLimit(pending.kind));
  std::vector<DWORD> taken;
  std::vector<INT> scores;
  std::set<DWORD> named;
  // The limit counts fish taken, so refused ids do not use it up.
  for (std::size_t i = 0; i < ids.size() && taken.size() < limit; ++i) {
    const DWORD id = ids[i];
    const PondFish* fish = pond.Find(id);
    // The null test must precede InArea, which reads the fish. An id counts as named even if it is
    // then refused.
    if (id == pending.fishID || !named.insert(id).second || fish == nullptr ||
        !fishrules::InArea(pending.kind, fish->kind, fish->multiple, areaBound))
      continue;
    taken.push_back(id);
    scores.push_back(pending.bulletMultiple * fish->multiple);
  }
  CMD_S_CatchGroupHead head{};
  head.chair = pending.chair;
  head.fishID = pending.fishID;
  head.value = static_cast<DWORD>(pending.fishMultiple);
  head.fishScore = cause ? static_cast<LONGLONG>(pending.bulletMultiple) * pending.fishMultiple : 0;
  head.delay = kChainDelay;
  total = head.fishScore;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    total += scores[i];
    pond.Remove(taken[i]);
  }
  head.totalScore = total;
  return CatchGroupBytes(head, taken, scores);
}
