/*
 * Runs a procedure through ProcedureCall and passes its result sets to a RecordSet. A COMMIT left
 * without an answer stays in unconfirmed_. ConfirmCommit later settles it, storing outputs and
 * rows if it took effect.
 */
#include "db/Command.h"

#include "db/ProcedureCall.h"
#include "db/RecordSet.h"
#include "win32/text.h"

namespace db {

void Command::ClearParameters() {
  while (!parameters_.empty()) parameters_.pop_back();
}

Parameter* Command::Find(std::u16string_view name) {
  // lstrcmpiW needs terminated text, which a view does not promise.
  std::u16string wanted(name);
  for (Parameter& p : parameters_)
    if (lstrcmpiW(p.name.c_str(), wanted.c_str()) == 0) return &p;
  return nullptr;
}

void Command::Execute(Connection& connection, bool rowsWanted, RecordSet& rows) {
  rows.Close();
  rowsWanted_ = rowsWanted;
  std::vector<pg_result*> sets = ProcedureCall::Run(connection, procedure_, parameters_, rowsWanted, unconfirmed_);
  if (rowsWanted) rows.Open(std::move(sets));
}

CommitOutcome Command::ConfirmCommit(Connection& connection, RecordSet& rows) {
  if (!unconfirmed_.IsPending()) return CommitOutcome::Unknown;
  CommitOutcome outcome = ProcedureCall::Confirm(connection, unconfirmed_);
  if (outcome == CommitOutcome::Committed) {
    // Parameters may have been removed since the call, so an index past the end is skipped.
    for (auto& [index, value] : unconfirmed_.outputs)
      if (index < parameters_.size()) parameters_[index].value = std::move(value);
    rows.Close();
    if (rowsWanted_) rows.Open(std::move(unconfirmed_.sets));
    unconfirmed_.sets.clear();
  }
  unconfirmed_.Clear();
  return outcome;
}

}  // namespace db
