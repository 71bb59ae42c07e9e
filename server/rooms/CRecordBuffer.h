// Loaded records by key, owned here. A record taken out of the map is zeroed and kept
// for reuse, so pointers into the buffer stay valid until their record is deleted or the
// buffer reset. User-interface thread only.
#pragma once

#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "types.h"

template <typename Record, WORD Record::*Key>
class CRecordBuffer {
 public:
  // Copies the record into the entry of its key (made when new); false for null or
  // when no record can be had.
  bool Insert(const Record* record) {
    if (!record) return false;
    auto found = map_.find(record->*Key);
    if (found != map_.end()) {
      *found->second = *record;
      return true;
    }
    std::unique_ptr<Record> made = Create();
    if (!made) return false;
    *made = *record;
    map_.emplace(record->*Key, std::move(made));
    return true;
  }
  bool Delete(WORD key) {
    auto found = map_.find(key);
    if (found == map_.end()) return false;
    Spare(std::move(found->second));
    map_.erase(found);
    return true;
  }
  bool Reset() {
    for (auto& entry : map_) Spare(std::move(entry.second));
    map_.clear();
    return true;
  }
  Record* Search(WORD key) const {
    auto found = map_.find(key);
    return found == map_.end() ? nullptr : found->second.get();
  }
  DWORD Count() const { return static_cast<DWORD>(map_.size()); }
  // Every record, in no particular order.
  std::vector<Record*> Records() const {
    std::vector<Record*> all;
    for (const auto& entry : map_) all.push_back(entry.second.get());
    return all;
  }

 private:
  std::unique_ptr<Record> Create() {
    std::unique_ptr<Record> record;
    if (!spare_.empty()) {
      record = std::move(spare_.back());
      spare_.pop_back();
    } else {
      record.reset(new (std::nothrow) Record);
      if (!record) return nullptr;
    }
    std::memset(record.get(), 0, sizeof(Record));
    return record;
  }
  void Spare(std::unique_ptr<Record> record) {
    std::memset(record.get(), 0, sizeof(Record));
    spare_.push_back(std::move(record));
  }

  std::unordered_map<WORD, std::unique_ptr<Record>> map_;
  std::vector<std::unique_ptr<Record>> spare_;
};
