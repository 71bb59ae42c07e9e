#include <gtest/gtest.h>

#include "DataBaseUri.h"
#include "text.h"

TEST(DataBaseUri, ReadsTheFivePartsAndRefusesWhatIsMissing) {
  struct Case {
    const char* uri;
    bool ok;
    const char *host, *user, *password, *database;
    WORD port;
  } cases[] = {
      {"postgresql://halvik:pw@127.0.0.1:5433/halvik", true, "127.0.0.1", "halvik", "pw", "halvik", 5433},
      {"postgres://u@db.example/room", true, "db.example", "u", "", "room", 5432},
      {"postgresql://u:p%40ss%3Aw@h:1/d", true, "h", "u", "p@ss:w", "d", 1},
      {"postgresql://u:a@b@h:1/d", true, "h", "u", "a@b", "d", 1},
      {"mysql://u:p@h/d", false, "", "", "", "", 0},
      {"postgresql://u:p@h:0/d", false, "", "", "", "", 0},
      {"postgresql://u:p@h:99999/d", false, "", "", "", "", 0},
      {"postgresql://u:p@h:12x/d", false, "", "", "", "", 0},
      {"postgresql://u:p@h/", false, "", "", "", "", 0},
      {"postgresql://h/d", false, "", "", "", "", 0},
      {"postgresql://u:p%4@h/d", false, "", "", "", "", 0},
      {"postgresql://u:p@h/d?sslmode=disable", false, "", "", "", "", 0},
      // A primary and its standby: the list with every port, the first port apart.
      {"postgresql://u:p@127.0.0.1:5433,127.0.0.1:5434/d?target_session_attrs=read-write", true,
       "127.0.0.1:5433,127.0.0.1:5434", "u", "p", "d", 5433},
      {"postgresql://u:p@a,b:7/d", true, "a:5432,b:7", "u", "p", "d", 5432},
      {"postgresql://u:p@h:1/d?target_session_attrs=read-write", true, "h", "u", "p", "d", 1},
      {"postgresql://u:p@a:1,/d", false, "", "", "", "", 0},
      {"postgresql://u:p@a:1,b:0/d", false, "", "", "", "", 0},
      {"postgresql://u:p@a b:1/d", false, "", "", "", "", 0},
      {"postgresql://u:p@a:1,b:2/d?target_session_attrs=any&x=1", false, "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    db::ConnectionSettings s;
    std::string error;
    ASSERT_EQ(ParseDataBaseUri(c.uri, s, error), c.ok) << c.uri;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(win32::Utf16ToUtf8(s.host), c.host);
    EXPECT_EQ(win32::Utf16ToUtf8(s.user), c.user);
    EXPECT_EQ(win32::Utf16ToUtf8(s.password), c.password);
    EXPECT_EQ(win32::Utf16ToUtf8(s.database), c.database);
    EXPECT_EQ(s.port, c.port);
  }
}
