/*
 * Reads fetched results record by record without going back to the server. Open takes over the
 * results; current_ picks one of them and row_ the record in it, and both count only while open_
 * is true. Value goes through CheckRecord and FieldIndex before it decodes the cell's text, so a
 * closed set, a missing record and an unknown name each throw Error.
 */
#include "db/RecordSet.h"

#include <libpq-fe.h>

#include "db/Error.h"
#include "db/ValueCodec.h"
#include "win32/text.h"

namespace db {

void RecordSet::ResultDeleter::operator()(pg_result* result) const { PQclear(result); }

RecordSet::RecordSet() = default;
RecordSet::~RecordSet() = default;
RecordSet::RecordSet(RecordSet&&) noexcept = default;
RecordSet& RecordSet::operator=(RecordSet&&) noexcept = default;

void RecordSet::Open(std::vector<pg_result*> results) {
  Close();
  for (pg_result* r : results) results_.emplace_back(r);
  open_ = !results_.empty();
}

void RecordSet::Close() {
  results_.clear();
  current_ = 0;
  row_ = 0;
  open_ = false;
}

bool RecordSet::IsOpen() const { return open_; }

bool RecordSet::NextRecordset() {
  if (!open_) return false;
  // Running out of results closes the set and frees their rows: with two results the first call
  // returns true and the second false.
  if (current_ + 1 >= results_.size()) {
    Close();
    return false;
  }
  ++current_;
  row_ = 0;
  return true;
}

// A closed set also counts as being at its end, so a reading loop stops without a separate test.
bool RecordSet::IsEOF() const { return !open_ || row_ >= PQntuples(results_[current_].get()); }

void RecordSet::MoveNext() {
  if (!open_) throw Error(kErrorClosed, u"the record set is closed");
  if (IsEOF()) throw Error(kErrorNoCurrentRecord, u"the record set stands behind its last record");
  // This may step one past the last record; only the call after that throws.
  ++row_;
}

void RecordSet::MoveFirst() {
  if (!open_) throw Error(kErrorClosed, u"the record set is closed");
  row_ = 0;
}

DWORD RecordSet::RecordCount() const { return open_ ? DWORD(PQntuples(results_[current_].get())) : 0; }

int RecordSet::FieldCount() const { return open_ ? PQnfields(results_[current_].get()) : 0; }

std::u16string RecordSet::FieldName(int index) const {
  if (index < 0 || index >= FieldCount()) return {};
  return win32::Utf8ToUtf16(PQfname(results_[current_].get(), index));
}

int RecordSet::FieldIndex(std::u16string_view field) const {
  std::u16string wanted(field);
  // When two field names differ only in case, the first one wins.
  for (int i = 0; i < FieldCount(); ++i)
    if (lstrcmpiW(FieldName(i).c_str(), wanted.c_str()) == 0) return i;
  throw Error(kErrorNotFound, u"no field named " + wanted);
}

void RecordSet::CheckRecord() const {
  if (!open_) throw Error(kErrorClosed, u"the record set is closed");
  if (IsEOF()) throw Error(kErrorNoCurrentRecord, u"the record set has no current record");
}

Variant RecordSet::Value(std::u16string_view field) const {
  CheckRecord();
  int column = FieldIndex(field);
  pg_result* r = results_[current_].get();
  return DecodeValue(PQftype(r, column), PQgetvalue(r, row_, column), PQgetisnull(r, row_, column));
}

// The width follows the decoded type, not the length of the server's text. A text of one ASCII
// letter and one Chinese character takes 1 + 2 = 3 bytes in GBK.
DWORD RecordSet::ActualSize(std::u16string_view field) const {
  Variant v = Value(field);
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Null:
      return 0;
    case VarType::I1:
    case VarType::UI1:
      return 1;
    case VarType::I2:
    case VarType::Bool:
      return 2;
    case VarType::I4:
    case VarType::R4:
      return 4;
    case VarType::I8:
    case VarType::R8:
    case VarType::Date:
      return 8;
    case VarType::Decimal:
      return 16;
    case VarType::Text:
      return DWORD(win32::Utf16ToGbk(v.Text()).size());
  }
  return 0;
}

}  // namespace db
