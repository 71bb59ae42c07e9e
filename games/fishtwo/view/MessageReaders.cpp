/*
 * Turns the raw bytes of two server messages, the catch group and the scene switch, into this
 * game's own records. Each function lets the shared reader from ListRecords.h check and decode the
 * data, then copies the fields over under this game's names. A result of 0 from that reader
 * becomes a ReaderFailure through Refuse; otherwise its byte count is passed on to the caller.
 */
#include "MessageReaders.h"

#include <cstring>
#include <string>

#include "ListRecords.h"

// This game's names for the fields of the layout both games read.
static_assert(kMaxListEntries == kMaxCatchIds);
static_assert(kCatchGroupHeadSize == kCatchGroupHeadBytes);
// The shared head size leaves out the closing DWORD while this game's includes it, hence the
// addition.
static_assert(kSceneSwitchHeadSize + sizeof(DWORD) == kSceneSwitchHeadBytes);  // with the closing value

namespace {

// What the reader refused, as the failure says it; `count` as this game's record holds it.
template <class Count>
[[noreturn]] void Refuse(const char* record, const ListRecordFault& fault, Count count, const char* range) {
  // A count fault names the limit; any other kind is reported as data that ends too early.
  if (fault.kind == ListRecordFault::kCount)
    throw ReaderFailure(std::string(record) + ": count " + std::to_string(count) + range +
                        std::to_string(kMaxListEntries));
  throw ReaderFailure(std::string(record) + ": " + std::to_string(fault.size) + " bytes end before offset " +
                      std::to_string(fault.end));
}

}  // namespace

std::size_t ReadCatchGroup(CatchGroupRecord& out, const void* data, std::uint16_t size) {
  // Cleared first, so a refused message leaves an empty record and unused list entries hold
  // nothing from an earlier one.
  out = CatchGroupRecord{};
  CatchGroup group;
  ListRecordFault fault;
  const std::size_t read = ReadCatchGroup(data, size, group, &fault);
  const CMD_S_CatchGroupHead& h = group.head;
  if (read == 0) Refuse("catch group", fault, static_cast<std::uint32_t>(h.count), " above ");
  out.chair = h.chair;
  out.fishId = h.fishID;
  out.value1 = h.value;
  out.score = h.totalScore;
  // Made unsigned so that the shift brings in zeros: 0x100000002 splits into value2 = 2 and value3
  // = 1.
  const auto own = static_cast<std::uint64_t>(h.fishScore);  // value 2 and 3 are its halves
  out.value2 = static_cast<std::uint32_t>(own);
  out.value3 = static_cast<std::uint32_t>(own >> 32);
  out.count = static_cast<std::uint32_t>(h.count);
  // Copies the bits without converting the number.
  std::memcpy(&out.value4, &h.delay, sizeof out.value4);
  std::memcpy(out.listA, group.ids, sizeof(std::uint32_t) * out.count);
  std::memcpy(out.listB, group.scores, sizeof(std::uint32_t) * out.count);
  return read;
}

std::size_t ReadSceneSwitch(SceneSwitchRecord& out, const void* data, std::uint16_t size) {
  out = SceneSwitchRecord{};
  SceneSwitch sw;
  ListRecordFault fault;
  const std::size_t read = ReadSceneSwitch(data, size, sw, &fault);
  // Throws before the copies below, which turn the count into a size and so depend on it being
  // within 0 to kMaxListEntries.
  if (read == 0) Refuse("scene switch", fault, sw.count, " outside 0..");
  out.scene = static_cast<std::uint32_t>(sw.formation);
  out.value = static_cast<std::uint32_t>(sw.background);
  out.count = sw.count;
  std::memcpy(out.listA, sw.kinds, sizeof(std::uint32_t) * static_cast<std::size_t>(out.count));
  std::memcpy(out.listB, sw.ids, sizeof(std::uint32_t) * static_cast<std::size_t>(out.count));
  out.closing = sw.baseTick;
  return read;
}
