// The platform database servermanager works on: one named by a URI, or a private cluster
// of its own that lives as long as this object. The schema is brought up to date either
// way. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModuleRecords.h"
#include "db/Connection.h"

namespace db {
class PostgresCluster;
}

class DatabaseTarget {
 public:
  DatabaseTarget();
  ~DatabaseTarget();
  // An empty URI starts the private cluster. Throws std::runtime_error with the reason
  // (never the password).
  void Open(const std::string& uri);

  const db::ConnectionSettings& Settings() const { return settings_; }
  // postgresql://user:password@host:port/database, for a child program's environment.
  std::string Uri() const;
  tagDataBaseParameter Parameter() const;
  // Puts a game module of the program's folder in the game list (its attributes and the
  // version of its library); false when it cannot be loaded.
  bool RegisterModule(const std::u16string& library);

  // "postgresql://u:p@h:1/d" (or key=value text) into settings; false when it does not parse.
  static bool ParseUri(const std::string& uri, db::ConnectionSettings& settings);

 private:
  std::unique_ptr<db::PostgresCluster> cluster_;
  db::ConnectionSettings settings_;
  db::Connection connection_;
};
