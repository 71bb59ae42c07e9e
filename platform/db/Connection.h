// One connection to a PostgreSQL server through libpq.
// Used by one thread at a time (the thread that owns the database object).
#pragma once

#include <string>
#include <vector>

#include "db/Error.h"
#include "types.h"

struct pg_conn;
struct pg_result;

namespace db {

struct ConnectionSettings {
  std::u16string host;  // name or address; or "h1:p1,h2:p2": the first of them that takes writes
  WORD port = 5432;
  std::u16string database;
  std::u16string user;
  std::u16string password;
  int connectTimeoutSeconds = 10;
};

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Closes first, then connects; throws Error. Each setting goes to libpq as its own
  // value, so no setting can change another.
  void Open(const ConnectionSettings& settings);
  void Close();
  // Connected and the link still good.
  bool IsOpen() const;
  // A handle whose link broke (the server went away or ended the session).
  bool IsLost() const;

  // Runs a statement that returns no rows; throws Error.
  void ExecuteStatement(std::u16string_view statement);

  // Errors of the last failed call, oldest first; cleared by the next call that starts.
  const std::vector<Error>& Errors() const { return errors_; }

  // For the layer's own classes.
  pg_conn* Handle() const { return conn_; }
  void ClearErrors() { errors_.clear(); }
  // Builds the error of a failed libpq call (result may be null), records it and returns it.
  // The password never appears in the description.
  Error Fail(const pg_result* result);
  Error Fail(DWORD code, std::u16string description);
  // Removes the password from a text that came from the driver.
  std::u16string Scrub(std::u16string text) const;

 private:
  pg_conn* conn_ = nullptr;
  std::u16string password_;
  std::vector<Error> errors_;
};

}  // namespace db
