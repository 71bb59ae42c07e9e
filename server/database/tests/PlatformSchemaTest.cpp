/*
 * Runs the schema installer against a real PostgreSQL cluster shared by the tests: which files it
 * picks and in what order, that a file is applied once per database, that a failing file is undone
 * alone, and which inputs it refuses. Tests that open a database first drop and recreate one under
 * a name of their own, so they do not depend on each other. Their SQL comes either from the
 * installed folder or from a temporary one that is removed with the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PlatformSchema.h"
#include "SharedCluster.h"
#include "db/Connection.h"

namespace {

// A fresh database of the shared cluster, owned by the application role.
db::ConnectionSettings FreshDatabase(const std::string& name) {
  dbtest::PostgresCluster& cluster = dbtest::SharedCluster();
  // The name goes into the SQL unquoted, so it has to be a plain lower-case identifier: PostgreSQL
  // folds the case here, while the connection setting below keeps it.
  cluster.Admin("DROP DATABASE IF EXISTS " + name);
  cluster.Admin("CREATE DATABASE " + name + " OWNER halvik");
  db::ConnectionSettings s = cluster.Settings();
  // Widens one char to one UTF-16 unit, which is right for ASCII names only.
  s.database = std::u16string(name.begin(), name.end());
  return s;
}

class SchemaFolder {
 public:
  SchemaFolder() {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/halvik-schema-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~SchemaFolder() { std::filesystem::remove_all(path_); }
  void Write(const std::string& name, const std::string& sql) { std::ofstream(path_ + "/" + name) << sql; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST(PlatformSchema, ListsOnlySchemaFilesInNameOrder) {
  SchemaFolder folder;
  // Written out of order to prove the sorting. Left out are the wrong extension, the prefix with
  // one digit and the upper-case extension.
  for (const char* name : {"010_b.sql", "002_a.sql", "readme.txt", "1_short.sql", "300_game_rooms.sql", "003_x.SQL"})
    folder.Write(name, "");
  EXPECT_EQ(schema::ListSchemaFiles(folder.Path()),
            (std::vector<std::string>{"002_a.sql", "010_b.sql", "300_game_rooms.sql"}));
}

TEST(PlatformSchema, InstalledFilesApplyOnceOnAFreshDatabase) {
  db::Connection c;
  c.Open(FreshDatabase("schema_fresh"));
  std::vector<std::string> files = schema::ListSchemaFiles(schema::PlatformSchemaFolder());
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(schema::ApplyPlatformSchema(c), files);
  EXPECT_TRUE(schema::ApplyPlatformSchema(c).empty());
  c.ExecuteStatement(u"SELECT count(*) FROM game_users");
}

TEST(PlatformSchema, AFailedFileLeavesNothingOfItselfAndALaterFileDropsIn) {
  db::Connection c;
  c.Open(FreshDatabase("schema_steps"));
  SchemaFolder folder;
  folder.Write("001_a.sql", "CREATE TABLE a (x integer);");
  // The CREATE succeeds before the INSERT fails, so table b would stay behind if the file were not
  // undone as a whole.
  folder.Write("002_b.sql", "CREATE TABLE b (x integer); INSERT INTO b VALUES ('not a number');");
  try {
    schema::ApplyPlatformSchema(c, folder.Path());
    FAIL() << "a bad file was applied";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("002_b.sql"), std::string::npos) << e.what();
  }
  c.ExecuteStatement(u"SELECT x FROM a");
  EXPECT_THROW(c.ExecuteStatement(u"SELECT x FROM b"), db::Error);

  folder.Write("002_b.sql", "CREATE TABLE b (x integer); INSERT INTO b VALUES (2);");
  folder.Write("003_c.sql", "CREATE TABLE c (x integer);");
  // 001_a.sql is missing from the result because the first, failed call had already applied and
  // kept it.
  EXPECT_EQ(schema::ApplyPlatformSchema(c, folder.Path()), (std::vector<std::string>{"002_b.sql", "003_c.sql"}));
  c.ExecuteStatement(u"SELECT x FROM b");
  c.ExecuteStatement(u"SELECT x FROM c");
}

TEST(PlatformSchema, RefusesAClosedConnectionAndAnEmptyFolder) {
  db::Connection closed;
  EXPECT_THROW(schema::ApplyPlatformSchema(closed), std::runtime_error);
  db::Connection c;
  c.Open(FreshDatabase("schema_empty"));
  SchemaFolder folder;
  EXPECT_THROW(schema::ApplyPlatformSchema(c, folder.Path()), std::runtime_error);
}

}  // namespace
