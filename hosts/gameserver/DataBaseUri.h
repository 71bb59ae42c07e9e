// "postgresql://user:password@host:port/database" (also "postgres://"; %XX escapes in the
// user and password) into connection settings. The password is never printed.
#pragma once

#include <string>

#include "db/Connection.h"

bool ParseDataBaseUri(const std::string& uri, db::ConnectionSettings& settings, std::string& error);
