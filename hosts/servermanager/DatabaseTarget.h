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
  // postgresql://user:password@host:port/database, for a child program's environment;
  // with several servers host:port,host:port and ?target_session_attrs=read-write.
  std::string Uri() const;
  static std::string UriOf(const db::ConnectionSettings& settings);
  tagDataBaseParameter Parameter() const;
  // Puts a game module of the program's folder in the game list (its attributes and the
  // version of its library); false when it cannot be loaded.
  bool RegisterModule(const std::u16string& library);

  // "postgresql://u:p@h:1/d" (or key=value text) into settings; false when it does not parse.
  // Several servers ("postgresql://u:p@a:1,b:2/d") become the host "a:1,b:2".
  static bool ParseUri(const std::string& uri, db::ConnectionSettings& settings);

 private:
  std::unique_ptr<db::PostgresCluster> cluster_;
  db::ConnectionSettings settings_;
  db::Connection connection_;
};
