#include "MessageReaders.h"

#include <cstring>
#include <string>

namespace {

class FieldReader {
 public:
  FieldReader(const void* data, std::uint16_t size, const char* record)
      : data_(static_cast<const unsigned char*>(data)), size_(data ? size : 0), record_(record) {}
  template <class T>
  void Read(T& field) {
    if (at_ + sizeof(T) > size_)
      throw ReaderFailure(std::string(record_) + ": " + std::to_string(size_) + " bytes end before offset " +
                          std::to_string(at_ + sizeof(T)));
    std::memcpy(&field, data_ + at_, sizeof(T));
    at_ += sizeof(T);
  }
  template <class T>
  void ReadList(T* list, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Read(list[i]);
  }
  std::size_t Position() const { return at_; }

 private:
  const unsigned char* data_;
  std::size_t size_;
  const char* record_;
  std::size_t at_ = 0;
};

}  // namespace

std::size_t ReadCatchGroup(CatchGroupRecord& out, const void* data, std::uint16_t size) {
  out = CatchGroupRecord{};
  FieldReader r(data, size, "catch group");
  r.Read(out.chair);
  r.Read(out.fishId);
  r.Read(out.value1);
  r.Read(out.score);
  r.Read(out.value2);
  r.Read(out.value3);
  r.Read(out.count);
  if (out.count > kMaxListEntries)
    throw ReaderFailure("catch group: count " + std::to_string(out.count) + " above " +
                        std::to_string(kMaxListEntries));
  r.Read(out.value4);
  r.ReadList(out.listA, out.count);
  r.ReadList(out.listB, out.count);
  return r.Position();
}

std::size_t ReadSceneSwitch(SceneSwitchRecord& out, const void* data, std::uint16_t size) {
  out = SceneSwitchRecord{};
  FieldReader r(data, size, "scene switch");
  r.Read(out.scene);
  r.Read(out.value);
  r.Read(out.count);
  if (out.count < 0 || out.count > kMaxListEntries)
    throw ReaderFailure("scene switch: count " + std::to_string(out.count) + " outside 0.." +
                        std::to_string(kMaxListEntries));
  r.ReadList(out.listA, static_cast<std::size_t>(out.count));
  r.ReadList(out.listB, static_cast<std::size_t>(out.count));
  r.Read(out.closing);
  return r.Position();
}
