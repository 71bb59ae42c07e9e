// The platform database's schema: SQL files named NNN_name.sql in one folder, applied in
// name order, each once, each in its own transaction. The table halvik_schema_version
// records the files applied; a file added later (another number) is applied by the next
// call. The programs find the folder "sql" beside themselves.
// Used from one thread (the connection's).
#pragma once

#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace schema {

// The folder of the schema files installed beside the running program.
std::string PlatformSchemaFolder();

// The schema file names of a folder in the order they are applied; other files are ignored.
std::vector<std::string> ListSchemaFiles(const std::string& folder);

// Applies the files of `folder` not yet recorded; returns the names applied now. Throws
// std::runtime_error naming the file and the server's reason; a failed file leaves
// nothing of itself behind, and the files before it stay applied. Calls from several
// programs at once are serialised on the server.
std::vector<std::string> ApplyPlatformSchema(db::Connection& connection,
                                             const std::string& folder = PlatformSchemaFolder());

}  // namespace schema
