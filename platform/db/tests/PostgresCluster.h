// A throwaway PostgreSQL cluster for tests: a temporary folder, initdb, a server on a free
// loopback port, a database "halvik" owned by a login role "halvik" with a password made
// for this run. As root, the server's programs run as the user postgres. A watchdog
// process stops the server and removes the folder should the test program die.
// Used from one thread (the test's).
#pragma once

#include <string>

#include "db/Connection.h"

namespace dbtest {

class PostgresCluster {
 public:
  PostgresCluster() = default;
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Creates the cluster and starts its server; throws std::runtime_error with the
  // programs' output when something fails.
  void Start();
  // Stops the server and removes the folder.
  void Stop();
  // Stops the server only (a "lost server"); StartServer brings it back on the same port.
  void StopServer();
  void StartServer();
  bool IsRunning() const { return running_; }

  WORD Port() const { return port_; }
  const std::string& Folder() const { return folder_; }
  // Login of the application role on the test database.
  db::ConnectionSettings Settings() const;
  // Runs SQL as the superuser on the test database (several statements allowed);
  // throws std::runtime_error with the server's message.
  void Admin(const std::string& sql) const;
  // The first value of the first row of a query run as the superuser.
  std::string AdminValue(const std::string& sql) const;
  // Ends every session of the application role (the server stays up).
  void TerminateSessions() const;

 private:
  int Run(const std::vector<std::string>& arguments, bool asServerUser) const;
  void StartWatchdog();
  void StopWatchdog();
  std::string AdminConnectionString(const std::string& database) const;

  std::string bin_;
  std::string folder_;
  std::string superPassword_;
  std::string appPassword_;
  WORD port_ = 0;
  bool running_ = false;
  bool asRoot_ = false;
  int watchdogPipe_ = -1;
  int watchdogPid_ = -1;
};

// One cluster per test program, started on first use and stopped at exit.
PostgresCluster& SharedCluster();

}  // namespace dbtest
