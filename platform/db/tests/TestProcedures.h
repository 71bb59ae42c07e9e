// Procedures of the test database, in the platform's calling shape (see db/ProcedureCall.h):
//   halvik_echo(@nValue, @strName, @strErrorDescribe out) -> RETURN_VALUE = 2 * nValue,
//       the output "hello" with three trailing blanks, rows "Id" 1..nValue, "Name" = strName || Id
//   halvik_types()          -> one row of every column type, one row of NULLs
//   halvik_fail()           -> raises "halvik test failure 42"
//   halvik_two_sets()       -> two result sets: {X=1} and {Y,Z} x 2
//   halvik_die(@nTimes)     -> ends its own session on the first nTimes calls (counted by the
//                              sequence halvik_die_counter), then RETURN_VALUE = 5
//   halvik_insert_room(@wGameID, @lServiceScore, @cbMinEnterMember, @strServerName, @strCustomRule,
//                      @strServiceMachine, @strErrorDescribe out) -> the stored room as a row, or
//                      RETURN_VALUE 1 and a reason for an empty name (the shape of the room store's calls)
//   halvik_note(@strText)   -> inserts the text into table halvik_notes, RETURN_VALUE = its id
#pragma once

namespace db {
class PostgresCluster;
}  // namespace db

namespace dbtest {

using PostgresCluster = db::PostgresCluster;

// Creates them once per cluster (later calls do nothing).
void InstallTestProcedures(const PostgresCluster& cluster);
// Makes halvik_die count from the start again.
void ResetDieCounter(const PostgresCluster& cluster);

}  // namespace dbtest
