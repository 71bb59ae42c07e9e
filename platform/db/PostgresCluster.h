// A private PostgreSQL cluster: a fresh folder, initdb, a server on a free loopback port,
// a database "halvik" owned by a login role "halvik" with a password made for this run.
// As root, the server's programs run as the user postgres. A watchdog process stops the
// server and removes the folder should the owning program die. Tests, the game server
// and the demo start one each. Used from one thread (the owner's).
#pragma once

#include <string>
#include <vector>

#include "db/Connection.h"

namespace db {

class PostgresCluster {
 public:
  PostgresCluster() = default;
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Creates the cluster in a new folder below `parent` and starts its server; throws
  // std::runtime_error with the programs' output when something fails.
  void Start(const std::string& parent = "/tmp");
  // Stops the server and removes the folder.
  void Stop();
  // Stops the server only (a "lost server"); StartServer brings it back on the same port.
  void StopServer();
  void StartServer();
  bool IsRunning() const { return running_; }

  WORD Port() const { return port_; }
  const std::string& Folder() const { return folder_; }
  // Login of the application role on the test database.
  ConnectionSettings Settings() const;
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

}  // namespace db
