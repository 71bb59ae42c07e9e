// A stored-procedure call: the procedure's name and its parameters in the order they were
// added, each with a name, a type, a direction, a size and a value.
// How such a call runs on PostgreSQL is written down once, in ProcedureCall.h.
// Used by one thread at a time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "db/Variant.h"

struct pg_result;

namespace db {

class Connection;
class RecordSet;

// Parameter and field types by the platform's published numbers.
enum class DataType : DWORD {
  Empty = 0,
  SmallInt = 2,
  Integer = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  Boolean = 11,
  Decimal = 14,
  TinyInt = 16,
  UnsignedTinyInt = 17,
  UnsignedSmallInt = 18,
  UnsignedInt = 19,
  BigInt = 20,
  UnsignedBigInt = 21,
  Char = 129,
  WChar = 130,
  Numeric = 131,
  DBDate = 133,
  DBTime = 134,
  DBTimeStamp = 135,
  VarChar = 200,
  LongVarChar = 201,
  VarWChar = 202,
  LongVarWChar = 203,
};

enum class Direction : DWORD {
  Unknown = 0,
  Input = 1,
  Output = 2,
  InputOutput = 3,
  ReturnValue = 4,
};

struct Parameter {
  std::u16string name;  // as the caller writes it, "@wServerID" or "RETURN_VALUE"
  DataType type = DataType::Integer;
  Direction direction = Direction::Input;
  LONG size = 0;
  Variant value;

  bool Returns() const { return direction != Direction::Input; }
};

// A call whose COMMIT went out but whose answer was lost with the link: its transaction's
// id, the outputs it returned (by parameter index) and its fetched rows (owned).
class UnconfirmedCommit {
 public:
  UnconfirmedCommit() = default;
  ~UnconfirmedCommit() { Clear(); }
  UnconfirmedCommit(const UnconfirmedCommit&) = delete;
  UnconfirmedCommit& operator=(const UnconfirmedCommit&) = delete;

  bool IsPending() const { return !transaction.empty(); }
  void Clear();

  std::string transaction;  // xid8 as text; empty: nothing pending
  std::string backend;      // the server process of the lost session
  std::vector<std::pair<std::size_t, Variant>> outputs;
  std::vector<pg_result*> sets;
};

// What became of a COMMIT whose answer was lost with the link.
enum class CommitOutcome { Committed, RolledBack, Unknown };

class Command {
 public:
  void SetProcedure(std::u16string name) { procedure_ = std::move(name); }
  const std::u16string& Procedure() const { return procedure_; }

  void Append(Parameter parameter) { parameters_.push_back(std::move(parameter)); }
  // Removes every parameter, from the last to the first.
  void ClearParameters();
  // The parameter of that name, without regard to case; null when there is none.
  Parameter* Find(std::u16string_view name);
  const std::vector<Parameter>& Parameters() const { return parameters_; }

  // Runs the procedure on the connection and stores its outputs in the parameters.
  // With rows wanted, `rows` receives the procedure's result sets. Throws Error; after an
  // error the parameters keep their earlier values.
  void Execute(Connection& connection, bool rowsWanted, RecordSet& rows);

  // After Execute lost the link: true when that happened while the COMMIT of a call that
  // wrote was under way, so that it may have taken effect (see ProcedureCall.h).
  bool HasUnconfirmedCommit() const { return unconfirmed_.IsPending(); }
  // Asks over `connection` (opened again) what became of that COMMIT. Committed: the
  // outputs and rows are the call's, as if Execute had returned; otherwise they are
  // dropped. Unknown: the server cannot tell. Throws Error when the question fails (the
  // call stays unconfirmed).
  CommitOutcome ConfirmCommit(Connection& connection, RecordSet& rows);

 private:
  std::u16string procedure_;
  std::vector<Parameter> parameters_;
  bool rowsWanted_ = false;
  UnconfirmedCommit unconfirmed_;
};

}  // namespace db
