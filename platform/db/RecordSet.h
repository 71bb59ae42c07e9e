// The rows a procedure returned, held whole on the client: forward reading with an exact
// record count, a move back to the first record, and fields found by name without regard
// to case. A procedure may return several result sets; NextRecordset steps to the next.
// Used by one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/Variant.h"

struct pg_result;

namespace db {

class RecordSet {
 public:
  RecordSet();
  ~RecordSet();
  RecordSet(RecordSet&&) noexcept;
  RecordSet& operator=(RecordSet&&) noexcept;

  // Takes the results (owned from now on); opens on the first.
  void Open(std::vector<pg_result*> results);
  void Close();
  bool IsOpen() const;

  // Steps to the next result set; closes and returns false when there is none.
  bool NextRecordset();
  bool IsEOF() const;
  // Throw Error when closed; MoveNext also behind the last record.
  void MoveNext();
  void MoveFirst();
  // 0 when closed.
  DWORD RecordCount() const;
  int FieldCount() const;
  std::u16string FieldName(int index) const;
  // The named field of the current record; throws Error for an unknown name, a closed
  // record set or no current record.
  Variant Value(std::u16string_view field) const;
  // Its length in bytes: texts in the system's 8-bit code page, numbers by their width;
  // 0 for null.
  DWORD ActualSize(std::u16string_view field) const;

 private:
  int FieldIndex(std::u16string_view field) const;
  void CheckRecord() const;

  struct ResultDeleter {
    void operator()(pg_result* result) const;
  };
  std::vector<std::unique_ptr<pg_result, ResultDeleter>> results_;
  std::size_t current_ = 0;
  int row_ = 0;
  bool open_ = false;
};

}  // namespace db
