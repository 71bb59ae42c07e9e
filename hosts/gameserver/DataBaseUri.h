// "postgresql://user:password@host:port/database" (also "postgres://"; %XX escapes in the
// user and password) into connection settings. Several servers, a primary and its
// standbys, are "host:port,host:port" (optionally "?target_session_attrs=read-write"): the
// settings' host is then that list with every port, and the first server that takes
// writes is used (db::Connection). The password is never printed.
#pragma once

#include <string>

#include "db/Connection.h"

bool ParseDataBaseUri(const std::string& uri, db::ConnectionSettings& settings, std::string& error);
