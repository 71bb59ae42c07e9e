/*
 * Brings a PostgreSQL database up to date by running the numbered SQL files that its version table
 * does not record yet. ApplyPlatformSchema sorts the files, takes a lock on the server, creates
 * the version table if it is missing, then runs each new file and its record in one transaction.
 * libpq failures come back as result states and leave as std::runtime_error. The caller's
 * connection must have no transaction open when a run starts.
 */
#include "PlatformSchema.h"

#include <libpq-fe.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "db/Connection.h"
#include "win32/module.h"
#include "win32/text.h"

namespace schema {
namespace {

// Any key of ours; every schema run takes it for its whole length.
constexpr const char* kLockKey = "7243091";

class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* get() const { return result_; }
  // An empty query counts as success, so a schema file with nothing but comments is run and
  // recorded. A null result reads as a fatal error.
  bool Ok() const {
    ExecStatusType s = PQresultStatus(result_);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
  }
  std::string Message() const {
    const char* m = PQresultErrorMessage(result_);
    std::string text = m ? m : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "no answer from the server" : text;
  }

 private:
  PGresult* result_;
};

void Execute(PGconn* conn, const std::string& sql, const std::string& what) {
  Result r(PQexec(conn, sql.c_str()));
  if (!r.Ok()) throw std::runtime_error(what + ": " + r.Message());
}

// Values are bound as text with types inferred by the server, and results come back as text.
// Nothing is thrown here; the caller checks Ok().
Result Query(PGconn* conn, const char* sql, const std::vector<std::string>& values) {
  std::vector<const char*> params;
  for (const std::string& v : values) params.push_back(v.c_str());
  return Result(PQexecParams(conn, sql, static_cast<int>(params.size()), nullptr, params.data(), nullptr,
                             nullptr, 0));
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the schema file " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lock is a session lock, so it is given back however the run ends.
class SchemaLock {
 public:
  explicit SchemaLock(PGconn* conn) : conn_(conn) {
    Execute(conn_, std::string("SELECT pg_advisory_lock(") + kLockKey + ")", "cannot lock the schema");
  }
  ~SchemaLock() { PQclear(PQexec(conn_, (std::string("SELECT pg_advisory_unlock(") + kLockKey + ")").c_str())); }

 private:
  PGconn* conn_;
};

}  // namespace

std::string PlatformSchemaFolder() { return win32::ProgramFolder() + "/sql"; }

std::vector<std::string> ListSchemaFiles(const std::string& folder) {
  // Exactly three digits make text order equal number order: 002_b.sql sorts before 010_a.sql.
  // Names such as 1_a.sql or 001_a.sql.bak do not match in full and are skipped.
  static const std::regex pattern("[0-9]{3}_[A-Za-z0-9_]+\\.sql");
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && std::regex_match(name, pattern)) names.push_back(name);
  }
  if (ec) throw std::runtime_error("cannot read the schema folder " + folder + ": " + ec.message());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ApplyPlatformSchema(db::Connection& connection, const std::string& folder) {
  PGconn* conn = connection.Handle();
  if (conn == nullptr || !connection.IsOpen()) throw std::runtime_error("the database connection is not open");
  std::vector<std::string> files = ListSchemaFiles(folder);
  if (files.empty()) throw std::runtime_error("no schema files in " + folder);

  // Taken before the version table is looked at; otherwise two programs starting together could
  // both find it missing, or both apply the same file. A ROLLBACK does not release a session lock,
  // so it holds across all the transactions below.
  SchemaLock lock(conn);
  Result table = Query(conn, "SELECT to_regclass('halvik_schema_version') IS NULL", {});
  if (!table.Ok()) throw std::runtime_error("cannot read the schema version: " + table.Message());
  if (std::string(PQgetvalue(table.get(), 0, 0)) == "t")
    Execute(conn,
            "CREATE TABLE halvik_schema_version (file_name text PRIMARY KEY, "
            "applied_at timestamptz NOT NULL DEFAULT now())",
            "cannot create the schema version table");
  std::vector<std::string> applied;
  for (const std::string& name : files) {
    Result known = Query(conn, "SELECT 1 FROM halvik_schema_version WHERE file_name = $1", {name});
    if (!known.Ok()) throw std::runtime_error("cannot read the schema version: " + known.Message());
    if (PQntuples(known.get()) > 0) continue;
    std::string sql = ReadWhole(folder + "/" + name);
    // BEGIN stays outside the try because without a transaction there is nothing to roll back. The
    // file and its record commit together, so a schema file must not contain a COMMIT of its own.
    Execute(conn, "BEGIN", "cannot begin " + name);
    try {
      Execute(conn, sql, "schema file " + name + " failed");
      Result record = Query(conn, "INSERT INTO halvik_schema_version (file_name) VALUES ($1)", {name});
      if (!record.Ok()) throw std::runtime_error("cannot record " + name + ": " + record.Message());
      Execute(conn, "COMMIT", "cannot commit " + name);
    } catch (...) {
      // The result of the rollback is ignored so that the first error is the one that reaches the
      // caller.
      PQclear(PQexec(conn, "ROLLBACK"));
      throw;
    }
    applied.push_back(name);
  }
  return applied;
}

}  // namespace schema
