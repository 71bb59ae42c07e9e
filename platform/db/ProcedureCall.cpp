/*
 * Calls a PostgreSQL procedure over libpq and can find out later what became of a commit whose
 * answer was lost. Run builds the CALL text and its bound values first, then makes the call,
 * fetches the rows and, in a transaction of its own, commits; the outputs reach the parameters
 * last. An Error on the way passes through one catch block, which frees fetched results and rolls
 * back a transaction Run began. When the link breaks during the commit of a call that wrote,
 * outputs and results move into the UnconfirmedCommit, whose fate Confirm asks about over a new
 * link.
 */
#include "db/ProcedureCall.h"

#include <libpq-fe.h>

#include <chrono>
#include <optional>
#include <thread>

#include "db/Connection.h"
#include "db/ValueCodec.h"
#include "win32/text.h"

namespace db {
namespace {

// Frees a result on whichever path leaves the scope, thrown errors included; PQclear does nothing
// for a null pointer, so a query that gave no result needs no test.
struct ResultHolder {
  PGresult* result = nullptr;
  ~ResultHolder() { PQclear(result); }
};

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

std::string Quote(Connection& connection, const std::string& name) {
  char* quoted = PQescapeIdentifier(connection.Handle(), name.c_str(), name.size());
  if (quoted == nullptr) throw connection.Fail(kErrorConversion, win32::Utf8ToUtf16("bad name: " + name));
  std::string out = quoted;
  PQfreemem(quoted);
  return out;
}

// Sends a statement without parameters; throws on failure.
void Simple(Connection& connection, const char* sql) {
  ResultHolder r;
  r.result = PQexec(connection.Handle(), sql);
  if (r.result == nullptr || PQresultStatus(r.result) != PGRES_COMMAND_OK) throw connection.Fail(r.result);
}

void RollBack(Connection& connection) {
  // An idle connection has nothing to roll back. A transaction that failed on the server is not
  // idle and needs the ROLLBACK before the session accepts other work.
  if (connection.IsOpen() && PQtransactionStatus(connection.Handle()) != PQTRANS_IDLE)
    PQclear(PQexec(connection.Handle(), "ROLLBACK"));
}

}  // namespace

std::string ProcedureCall::ArgumentName(std::u16string_view parameter) {
  if (!parameter.empty() && parameter.front() == u'@') parameter.remove_prefix(1);
  return LowerAscii(win32::Utf16ToUtf8(parameter));
}

// Quotes the parts between the dots one by one, since quoting the whole would make the dot part of
// a single name: dbo.P becomes "dbo"."p". An empty part, as in a..b or after a trailing dot,
// throws.
std::string ProcedureCall::ProcedureName(Connection& connection, std::u16string_view procedure) {
  std::string name = LowerAscii(win32::Utf16ToUtf8(procedure));
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = name.find('.', start);
    std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (part.empty()) throw connection.Fail(kErrorConversion, u"bad procedure name: " + std::u16string(procedure));
    if (!out.empty()) out += '.';
    out += Quote(connection, part);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

void UnconfirmedCommit::Clear() {
  // The results are raw pointers owned by this object, so they must be released before the list
  // forgets them.
  for (pg_result* r : sets) PQclear(r);
  sets.clear();
  outputs.clear();
  transaction.clear();
  backend.clear();
}

CommitOutcome ProcedureCall::Confirm(Connection& connection, const UnconfirmedCommit& unconfirmed) {
  connection.ClearErrors();
  if (!connection.IsOpen()) throw connection.Fail(kErrorClosed, u"the connection is not open");
  const char* status[] = {unconfirmed.transaction.c_str()};
  const char* backend[] = {unconfirmed.backend.c_str()};
  // An old session still open on the server (it has not noticed the broken link) ends, so
  // that its transaction has an outcome: committed, or rolled back as it ends.
  for (int round = 0; round < 2; ++round) {
    // Fifty tries 20 ms apart give a transaction still in progress about a second to finish in
    // each round.
    for (int tries = 0; tries < 50; ++tries) {
      ResultHolder r;
      r.result = PQexecParams(connection.Handle(), "SELECT pg_xact_status($1::xid8)", 1, nullptr, status, nullptr,
                              nullptr, 0);
      if (r.result == nullptr || PQresultStatus(r.result) != PGRES_TUPLES_OK || PQntuples(r.result) != 1)
        throw connection.Fail(r.result);
      // NULL means the server no longer keeps the status of so old a transaction, so asking again
      // would not help.
      if (PQgetisnull(r.result, 0, 0)) return CommitOutcome::Unknown;
      std::string state = PQgetvalue(r.result, 0, 0);
      if (state == "committed") return CommitOutcome::Committed;
      if (state == "aborted") return CommitOutcome::RolledBack;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (round == 0) {
      ResultHolder end;
      // Waits up to 5000 ms for the old session to end. The WHERE clause keeps this session from
      // ending itself should it have been given the same process id; no row then comes back, which
      // still passes the check below, and the second round of questions decides.
      end.result = PQexecParams(connection.Handle(), "SELECT pg_terminate_backend($1::integer, 5000) WHERE $1::integer <> pg_backend_pid()", 1, nullptr,
                                backend, nullptr, nullptr, 0);
      if (end.result == nullptr || PQresultStatus(end.result) != PGRES_TUPLES_OK) throw connection.Fail(end.result);
    }
  }
  return CommitOutcome::Unknown;
}

std::vector<PGresult*> ProcedureCall::Run(Connection& connection, const std::u16string& procedure,
                                          std::vector<Parameter>& parameters, bool rowsWanted,
                                          UnconfirmedCommit& unconfirmed) {
  unconfirmed.Clear();
  connection.ClearErrors();
  if (!connection.IsOpen()) {
    if (connection.IsLost()) throw connection.Fail(nullptr);
    throw connection.Fail(kErrorClosed, u"the connection is not open");
  }
  // Build the call before anything is sent, so bad input sends nothing.
  std::string sql = "CALL " + ProcedureName(connection, procedure) + "(";
  std::vector<std::optional<std::string>> values;
  for (const Parameter& p : parameters) {
    if (values.size() > 0) sql += ", ";
    std::string argument = ArgumentName(p.name);
    if (argument.empty()) throw connection.Fail(kErrorConversion, u"a parameter has no name");
    values.push_back(p.direction == Direction::Input || p.direction == Direction::InputOutput
                         ? EncodeValue(p.type, p.value)
                         : std::nullopt);
    sql += Quote(connection, argument) + " => $" + std::to_string(values.size());
  }
  sql += ")";
  // Filled in a second loop because a growing values list can move its strings and leave earlier
  // c_str pointers dangling; values must stay unchanged until the call is sent. A missing value
  // becomes a null pointer, which libpq sends as SQL NULL.
  std::vector<const char*> pointers;
  for (const auto& v : values) pointers.push_back(v ? v->c_str() : nullptr);

  // Any state but idle, a failed transaction included, counts as the caller's transaction, which
  // is then neither committed nor rolled back here.
  bool ownTransaction = PQtransactionStatus(connection.Handle()) == PQTRANS_IDLE;
  std::vector<PGresult*> sets;
  try {
    if (ownTransaction) Simple(connection, "BEGIN");
    ResultHolder call;
    call.result = PQexecParams(connection.Handle(), sql.c_str(), int(pointers.size()), nullptr, pointers.data(),
                               nullptr, nullptr, 0);
    ExecStatusType status = call.result ? PQresultStatus(call.result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw connection.Fail(call.result);

    std::vector<std::string> cursors;
    // Held back until the commit has succeeded, so a failed call leaves the caller's parameters as
    // they were.
    std::vector<std::pair<Parameter*, Variant>> outputs;
    if (status == PGRES_TUPLES_OK && PQntuples(call.result) > 0) {
      for (int c = 0; c < PQnfields(call.result); ++c) {
        Oid type = PQftype(call.result, c);
        bool isNull = PQgetisnull(call.result, 0, c);
        const char* text = PQgetvalue(call.result, 0, c);
        if (type == kOidRefcursor) {
          if (!isNull) cursors.emplace_back(text);
          continue;
        }
        std::string column = PQfname(call.result, c);
        for (Parameter& p : parameters)
          if (p.Returns() && ArgumentName(p.name) == column) {
            outputs.emplace_back(&p, DecodeValue(type, text, isNull));
            break;
          }
      }
    }
    if (rowsWanted) {
      for (const std::string& cursor : cursors) {
        std::string fetch = "FETCH ALL FROM " + Quote(connection, cursor);
        PGresult* rows = PQexec(connection.Handle(), fetch.c_str());
        if (rows == nullptr || PQresultStatus(rows) != PGRES_TUPLES_OK) {
          Error error = connection.Fail(rows);
          PQclear(rows);
          throw error;
        }
        sets.push_back(rows);
      }
    }
    if (ownTransaction) {
      // Which transaction this is, if it wrote: so that a COMMIT whose answer is lost
      // can be asked about later. A link lost here has committed nothing.
      ResultHolder id;
      id.result = PQexec(connection.Handle(), "SELECT pg_current_xact_id_if_assigned(), pg_backend_pid()");
      if (id.result == nullptr || PQresultStatus(id.result) != PGRES_TUPLES_OK || PQntuples(id.result) != 1)
        throw connection.Fail(id.result);
      std::string transaction = PQgetisnull(id.result, 0, 0) ? "" : PQgetvalue(id.result, 0, 0);
      ResultHolder commit;
      commit.result = PQexec(connection.Handle(), "COMMIT");
      if (commit.result == nullptr || PQresultStatus(commit.result) != PGRES_COMMAND_OK) {
        Error error = connection.Fail(commit.result);
        if (error.IsConnectionLost() && !transaction.empty()) {
          unconfirmed.transaction = transaction;
          unconfirmed.backend = PQgetvalue(id.result, 0, 1);
          // Kept by position instead of by pointer, so the entry does not depend on where the
          // parameter list lies in memory: the third parameter is stored as 2.
          for (auto& [parameter, value] : outputs)
            unconfirmed.outputs.emplace_back(std::size_t(parameter - parameters.data()), std::move(value));
          unconfirmed.sets = std::move(sets);
          // Ownership has passed to unconfirmed; the list is emptied so that the catch block below
          // cannot free the same results.
          sets.clear();
        }
        throw error;
      }
    }
    for (auto& [parameter, value] : outputs) parameter->value = std::move(value);
  } catch (const Error&) {
    for (PGresult* r : sets) PQclear(r);
    if (ownTransaction) RollBack(connection);
    throw;
  }
  return sets;
}

}  // namespace db
