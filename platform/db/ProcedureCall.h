// How a platform stored procedure runs on PostgreSQL. This is the one place that decides it.
//
// A procedure of the platform database is a PostgreSQL PROCEDURE (PL/pgSQL) whose
// parameters carry the caller's parameter names without the leading "@", in lower case:
//   "@wServerID"        -> wserverid           IN for input parameters
//   "@strErrorDescribe" -> strerrordescribe    INOUT for output and input-output parameters
//   "RETURN_VALUE"      -> return_value        INOUT integer, the procedure's result code
// and one INOUT refcursor parameter (any name, DEFAULT NULL) per result set it returns,
// opened on the rows.  For example
//   CREATE PROCEDURE gsp_gs_deletegameroom(INOUT return_value integer, wserverid integer,
//                                          INOUT strerrordescribe text, INOUT rows refcursor DEFAULT NULL)
// A parameter some callers leave out needs a DEFAULT (the refcursor always has DEFAULT NULL).
// The name of the procedure is folded to lower case the same way ("GSP_GS_DeleteGameRoom"
// -> gsp_gs_deletegameroom; "dbo.P" names schema dbo).
//
// A call runs as
//   BEGIN; CALL "proc"("a" => $1, "b" => $2, ...); FETCH ALL FROM "<cursor>" ...; COMMIT
// Every parameter the caller added is passed by name, in the order added; input values are
// bound as $n in text form with the type left to the procedure's declaration, outputs and
// the return value are passed as NULL. Values never become part of the SQL text.
// The row CALL returns holds the INOUT values: each goes back into the parameter of the
// same name; refcursor columns are the result sets, fetched in column order (a NULL
// cursor is skipped). Without rows wanted nothing is fetched and COMMIT closes the
// cursors. When the connection is already inside a transaction, no BEGIN/COMMIT is sent.
//
// Before COMMIT the call asks for its transaction's id (pg_current_xact_id_if_assigned):
// a call that wrote nothing has none. Should the link break after COMMIT went out and
// before its answer came, nobody knows here whether the call took effect; with an id the
// call's outputs and rows are kept as an UnconfirmedCommit and the server is asked over a
// new link (pg_xact_status) before anything runs again. A link that breaks earlier leaves
// nothing committed: the server rolls the transaction back.
#pragma once

#include <string>
#include <vector>

#include "db/Command.h"

struct pg_result;

namespace db {

class Connection;

class ProcedureCall {
 public:
  // Runs the call; fills the outputs of `parameters`; returns the fetched result sets
  // (owned by the caller) when rows are wanted. Throws Error, after a ROLLBACK when the
  // link still stands; when the link broke while the COMMIT of a call that wrote was
  // under way, `unconfirmed` holds what the call returned (see above).
  static std::vector<pg_result*> Run(Connection& connection, const std::u16string& procedure,
                                     std::vector<Parameter>& parameters, bool rowsWanted,
                                     UnconfirmedCommit& unconfirmed);

  // Over a link opened again: what became of the transaction of `unconfirmed`. A session
  // the server still holds (it has not seen the link break) is ended first, so its
  // transaction either committed or rolls back. Throws Error when the question fails.
  static CommitOutcome Confirm(Connection& connection, const UnconfirmedCommit& unconfirmed);

  // The quoted SQL name of a procedure ("GSP_GS_X" -> "gsp_gs_x").
  static std::string ProcedureName(Connection& connection, std::u16string_view procedure);
  // The argument name of a parameter ("@wServerID" -> wserverid), not yet quoted.
  static std::string ArgumentName(std::u16string_view parameter);
};

}  // namespace db
