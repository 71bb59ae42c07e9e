/*
 * Opens and closes a libpq connection, runs plain statements on it and turns failures into Error
 * objects. Open stores the password before it connects, because both forms of Fail pass their text
 * through Scrub. Fail also records the error in errors_, which Open and ExecuteStatement empty
 * when they start. The state of conn_ tells closed (null), open and lost apart.
 */
#include "db/Connection.h"

#include <libpq-fe.h>

#include <string>

#include "win32/text.h"

namespace db {
namespace {

// libpq ends its messages with a newline, which has no place in a description; null gives an empty
// text.
std::u16string TrimmedUtf16(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return win32::Utf8ToUtf16(s);
}

// Class 08 holds the connection exceptions; the three 57P states report a server that is shutting
// down, has crashed or is not yet accepting sessions.
bool IsLinkState(const std::string& state) {
  return state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03";
}

}  // namespace

Connection::~Connection() { Close(); }

void Connection::Open(const ConnectionSettings& settings) {
  Close();
  errors_.clear();
  password_ = settings.password;
  std::string host = win32::Utf16ToUtf8(settings.host);
  std::string port = std::to_string(settings.port);
  // Several servers ("h1:p1,h2:p2", a primary and its standbys): libpq's lists of hosts and
  // ports, and the first server that takes writes is the one used.
  const bool several = host.find(',') != std::string::npos;
  if (several) {
    std::string hosts, ports;
    // With port 5432, "h1:5433,h2" becomes hosts "h1,h2" and ports "5433,5432": an entry without a
    // port takes the general one, so both lists keep the same length. After the last entry `from`
    // passes the end and stops the loop.
    for (std::size_t from = 0; from <= host.size();) {
      std::size_t comma = host.find(',', from);
      std::string item = host.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      from = comma == std::string::npos ? host.size() + 1 : comma + 1;
      std::size_t colon = item.rfind(':');
      hosts += (hosts.empty() ? "" : ",") + item.substr(0, colon);
      ports += (ports.empty() ? "" : ",") + (colon == std::string::npos ? port : item.substr(colon + 1));
    }
    host = hosts;
    port = ports;
  }
  std::string database = win32::Utf16ToUtf8(settings.database);
  std::string user = win32::Utf16ToUtf8(settings.user);
  std::string password = win32::Utf16ToUtf8(settings.password);
  // libpq would wait without limit on a timeout of zero, so zero and negative settings become 10
  // seconds.
  std::string timeout = std::to_string(settings.connectTimeoutSeconds > 0 ? settings.connectTimeoutSeconds : 10);
  // Keepalives let a link that died without a word show as lost within about a minute.
  const char* keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout", "client_encoding",
                        "options", "application_name", "keepalives", "keepalives_idle", "keepalives_interval",
                        "keepalives_count", "target_session_attrs", nullptr};
  // Values match keys by position, and both lists end with null. The pointers refer to the local
  // strings above, which must live until the connect call returns.
  const char* values[] = {host.c_str(), port.c_str(), database.c_str(), user.c_str(), password.c_str(),
                          timeout.c_str(), "UTF8", "-c DateStyle=ISO,MDY", "Halvik", "1", "30", "10", "3",
                          several ? "read-write" : "any", nullptr};
  // expand_dbname 0: a database name is only a name, never a connection string.
  conn_ = PQconnectdbParams(keys, values, 0);
  if (conn_ == nullptr) throw Fail(kErrorConnection, u"out of memory while connecting");
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The message belongs to the handle, so it is copied before PQfinish. Clearing conn_
    // afterwards makes a failed Open count as closed, not lost.
    Error error = Fail(kErrorConnection, TrimmedUtf16(PQerrorMessage(conn_)));
    PQfinish(conn_);
    conn_ = nullptr;
    throw error;
  }
}

void Connection::Close() {
  if (conn_ != nullptr) {
    PQfinish(conn_);
    conn_ = nullptr;
  }
}

bool Connection::IsOpen() const { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK; }

bool Connection::IsLost() const { return conn_ != nullptr && PQstatus(conn_) != CONNECTION_OK; }

void Connection::ExecuteStatement(std::u16string_view statement) {
  errors_.clear();
  if (conn_ == nullptr) throw Fail(kErrorClosed, u"the connection is not open");
  std::string sql = win32::Utf16ToUtf8(statement);
  PGresult* result = PQexec(conn_, sql.c_str());
  // PQexec may return null, for example when the link is gone; that counts as a fatal error.
  ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
    Error error = Fail(result);
    PQclear(result);
    throw error;
  }
  PQclear(result);
}

Error Connection::Fail(const pg_result* result) {
  std::string state;
  std::u16string text;
  if (result != nullptr) {
    const char* s = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    if (s) state = s;
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    text = TrimmedUtf16(primary ? primary : PQresultErrorMessage(result));
  }
  if (text.empty() && conn_ != nullptr) text = TrimmedUtf16(PQerrorMessage(conn_));
  if (text.empty()) text = u"the server gave no answer";
  // The state is checked as well because the server can announce its shutdown while libpq still
  // reports the link as good.
  bool lost = conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK || IsLinkState(state);
  Error error(lost ? kErrorConnection : kErrorCommand, Scrub(std::move(text)), state);
  errors_.push_back(error);
  return error;
}

Error Connection::Fail(DWORD code, std::u16string description) {
  Error error(code, Scrub(std::move(description)));
  errors_.push_back(error);
  return error;
}

std::u16string Connection::Scrub(std::u16string text) const {
  if (password_.empty()) return text;
  // The search resumes behind the six asterisks, so a password made of asterisks cannot match its
  // own replacement forever.
  for (std::size_t at = text.find(password_); at != std::u16string::npos; at = text.find(password_, at + 6))
    text.replace(at, password_.size(), u"******");
  return text;
}

}  // namespace db
