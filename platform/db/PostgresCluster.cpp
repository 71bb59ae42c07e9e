/*
 * Sets up a throwaway PostgreSQL server on the loopback address and removes it again. Start makes
 * a private folder, starts a watchdog, runs initdb and the server, then creates the role and
 * database named halvik that Settings describes. StopServer and StartServer can take the server
 * down and bring it back with the same data and port, while Stop also deletes the folder. The
 * watchdog is a shell that waits on a pipe held by this process, so the cleanup happens even if
 * this process dies. The Admin methods each open a connection of their own as postgres.
 */
#include "db/PostgresCluster.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "win32/text.h"

extern char** environ;

namespace db {
namespace {

// Letters and digits alone, so a word fits unquoted into a connection string and between quotes in
// SQL. The 1 subtracted from the size leaves out the terminating zero.
std::string RandomWord(std::size_t length) {
  static const char letters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device device;
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out += letters[device() % (sizeof letters - 1)];
  return out;
}

std::string FindBin() {
  if (const char* env = std::getenv("HALVIK_PG_BIN")) return env;
  std::string best;
  std::error_code ec;
  // With `ec`, a missing folder gives an empty loop instead of an exception, and the error below
  // explains the failure.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    std::string bin = entry.path().string() + "/bin";
    if (std::filesystem::exists(bin + "/initdb") && bin > best) best = bin;
  }
  if (best.empty()) throw std::runtime_error("no PostgreSQL server programs under /usr/lib/postgresql");
  return best;
}

// Binding to port 0 lets the system choose a free port, which getsockname then reads back. Nothing
// reserves the port once the socket is closed, so another process may take it before the server
// does; Start tries again for that reason.
WORD FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("no free loopback port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Owns the connection, so it is also finished when a check throws. PQfinish accepts null.
struct PgConn {
  PGconn* conn;
  ~PgConn() { PQfinish(conn); }
};

}  // namespace

PostgresCluster::~PostgresCluster() {
  // An exception leaving a destructor would end the program.
  try {
    Stop();
  } catch (...) {
  }
}

// Returns the exit code, or -1 when the program could not be started or was ended by a signal.
// folder_ must be set, since it holds the log and is the working folder. No search path is used,
// so the first argument must be a full path.
int PostgresCluster::Run(const std::vector<std::string>& arguments, bool asServerUser) const {
  std::vector<std::string> all;
  if (asServerUser && asRoot_) all = {"/usr/sbin/runuser", "-u", "postgres", "--"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers refer into `all`, which must not change until the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string log = folder_ + "/commands.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // The actions run in order: output has to point at the log before errors are joined to it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The server's user may have no access to the folder this process was started in.
  posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait, which then has to be repeated to collect the child.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PostgresCluster::Start(const std::string& parent) {
  if (running_) return;
  bin_ = FindBin();
  asRoot_ = ::geteuid() == 0;
  std::string pattern = parent + "/halvik-pg-XXXXXX";
  // mkdtemp replaces the six X in place and creates the folder for its owner alone.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder below " + parent);
  folder_ = pattern;
  superPassword_ = RandomWord(20);
  appPassword_ = RandomWord(20);
  {
    std::ofstream pw(folder_ + "/pw");
    pw << superPassword_ << "\n";
  }
  ::chmod((folder_ + "/pw").c_str(), 0600);
  // initdb and the server refuse to run as root, so they run as postgres, who must own the folder
  // and be able to read the password file.
  if (asRoot_) {
    passwd* user = ::getpwnam("postgres");
    if (user == nullptr) throw std::runtime_error("running as root, but there is no user postgres");
    if (::chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0 ||
        ::chown((folder_ + "/pw").c_str(), user->pw_uid, user->pw_gid) != 0)
      throw std::runtime_error("cannot hand the temporary folder to postgres");
  }
  // Started before initdb, so that a process killed during the slow setup leaves nothing behind.
  StartWatchdog();
  if (Run({bin_ + "/initdb", "-D", folder_ + "/data", "-U", "postgres", "--auth-local=trust",
           "--auth-host=scram-sha-256", "--pwfile=" + folder_ + "/pw", "-E", "UTF8", "--locale=C.UTF-8",
           "--no-sync"},
          true) != 0)
    throw std::runtime_error("initdb failed:\n" + ReadFile(folder_ + "/commands.log"));
  std::filesystem::remove(folder_ + "/pw");
  // Up to five tries, each with a new port, as the one found may be taken meanwhile. The fifth
  // failure is passed on to the caller.
  for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
    port_ = FreePort();
    try {
      StartServer();
    } catch (const std::exception&) {
      if (attempt == 4) throw;
    }
  }
  // The database halvik does not exist yet, so Admin falls back to the database postgres here.
  Admin("CREATE ROLE halvik LOGIN PASSWORD '" + appPassword_ + "'; ");
  // CREATE DATABASE cannot run inside the transaction that a multi-statement text opens.
  PgConn admin{PQconnectdb(AdminConnectionString("postgres").c_str())};
  PGresult* r = PQexec(admin.conn, "CREATE DATABASE halvik OWNER halvik");
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  std::string message = PQerrorMessage(admin.conn);
  PQclear(r);
  if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + message);
}

void PostgresCluster::StartServer() {
  if (running_) return;
  // The socket goes into the private folder, so the server needs no access to the system's socket
  // folder. Without fsync a power failure could damage the data, which is bearable for a cluster
  // that is deleted anyway.
  std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " + folder_ +
                        " -c fsync=off -c max_connections=40";
  // -w waits until the server accepts connections, for at most 60 seconds, so callers can connect
  // as soon as this returns.
  if (Run({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-l", folder_ + "/server.log", "-w", "-t", "60", "-o",
           options, "start"},
          true) != 0)
    throw std::runtime_error("pg_ctl start failed:\n" + ReadFile(folder_ + "/commands.log") +
                             ReadFile(folder_ + "/server.log"));
  running_ = true;
}

void PostgresCluster::StopServer() {
  if (!running_) return;
  // Fast mode ends open sessions instead of waiting for their clients to leave.
  Run({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "fast", "-w", "stop"}, true);
  running_ = false;
}

void PostgresCluster::Stop() {
  // Tests the folder, not running_, so a Start that failed halfway is cleaned up too.
  if (folder_.empty()) return;
  StopServer();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
  // Comes last, so the watchdog stands by until the folder has been removed.
  StopWatchdog();
  folder_.clear();
}

void PostgresCluster::StartWatchdog() {
  int fds[2];
  // Close-on-exec keeps the write end out of the watchdog and the programs started by Run. A copy
  // there would hold the pipe open after this process has died, and `read` would not return.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the watchdog");
  const char* script =
      "read _; if [ \"$3\" = 1 ]; then /usr/sbin/runuser -u postgres -- \"$2\" -D \"$1/data\" -m immediate stop; "
      "else \"$2\" -D \"$1/data\" -m immediate stop; fi; rm -rf \"$1\"";
  // The word after the script becomes $0, so the folder is $1, pg_ctl is $2 and the root flag is
  // $3.
  std::vector<std::string> all = {"/bin/sh", "-c", script, "watchdog", folder_, bin_ + "/pg_ctl", asRoot_ ? "1" : "0"};
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, "/");
  pid_t pid = 0;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    throw std::runtime_error("cannot start the watchdog");
  }
  watchdogPipe_ = fds[1];
  watchdogPid_ = pid;
}

void PostgresCluster::StopWatchdog() {
  // Closing the pipe ends the shell's `read`; waiting first would block forever.
  if (watchdogPipe_ >= 0) ::close(watchdogPipe_);
  watchdogPipe_ = -1;
  if (watchdogPid_ > 0) {
    int status;
    while (waitpid(watchdogPid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  watchdogPid_ = -1;
}

std::string PostgresCluster::AdminConnectionString(const std::string& database) const {
  return "host=127.0.0.1 port=" + std::to_string(port_) + " user=postgres dbname=" + database +
         " password=" + superPassword_ + " connect_timeout=10";
}

ConnectionSettings PostgresCluster::Settings() const {
  ConnectionSettings s;
  s.host = u"127.0.0.1";
  s.port = port_;
  s.database = u"halvik";
  s.user = u"halvik";
  s.password = win32::Utf8ToUtf16(appPassword_);
  return s;
}

void PostgresCluster::Admin(const std::string& sql) const {
  PgConn admin{PQconnectdb(AdminConnectionString("halvik").c_str())};
  if (PQstatus(admin.conn) != CONNECTION_OK) {
    // Before the test database exists, run on the maintenance database.
    PQfinish(admin.conn);
    // Replaces the finished handle, so the destructor does not finish it a second time.
    admin.conn = PQconnectdb(AdminConnectionString("postgres").c_str());
  }
  if (PQstatus(admin.conn) != CONNECTION_OK)
    throw std::runtime_error(std::string("admin connection failed: ") + PQerrorMessage(admin.conn));
  PGresult* r = PQexec(admin.conn, sql.c_str());
  ExecStatusType status = PQresultStatus(r);
  // The text belongs to the result and has to be copied before PQclear.
  std::string message = PQresultErrorMessage(r);
  PQclear(r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error("admin SQL failed: " + message);
}

std::string PostgresCluster::AdminValue(const std::string& sql) const {
  PgConn admin{PQconnectdb(AdminConnectionString("halvik").c_str())};
  PGresult* r = PQexec(admin.conn, sql.c_str());
  std::string value;
  // Takes the first column of the first row; no rows and SQL null both give an empty string.
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0) value = PQgetvalue(r, 0, 0);
  std::string message = PQresultErrorMessage(r);
  PQclear(r);
  if (!message.empty()) throw std::runtime_error("admin query failed: " + message);
  return value;
}

void PostgresCluster::TerminateSessions() const {
  // The connection doing this belongs to postgres, so it does not end itself.
  Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'halvik'");
}


}  // namespace db
