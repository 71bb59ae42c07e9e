#include "LedgerCheck.h"

namespace roomtest {

namespace {

// What happened since the start: the score records after the last one then, the sign-ups
// and awards made after it.
constexpr const char* kSince =
    "WITH mark AS (SELECT last_record, taken_at FROM ledger_mark), "
    "rec AS (SELECT user_id, sum(score) AS score, sum(insure) AS insure, sum(revenue) AS revenue, count(*) AS writes "
    "  FROM game_score_records, mark WHERE record_id > mark.last_record GROUP BY user_id), "
    "fee AS (SELECT user_id, sum(fee) AS fee FROM match_signups, mark "
    "  WHERE signed_at > mark.taken_at AND refunded_at IS NULL GROUP BY user_id), "
    "award AS (SELECT user_id, sum(gold) AS gold FROM match_results, mark "
    "  WHERE written_at > mark.taken_at GROUP BY user_id) ";

}  // namespace

void LedgerCheck::TakeStart() {
  cluster_.Admin(
      "DROP TABLE IF EXISTS ledger_start; DROP TABLE IF EXISTS ledger_mark; "
      "CREATE TABLE ledger_start AS SELECT user_id, score, insure, revenue FROM game_users; "
      "CREATE TABLE ledger_mark AS SELECT coalesce(max(record_id), 0) AS last_record, clock_timestamp() AS taken_at "
      "FROM game_score_records;");
}

void LedgerCheck::Collect(std::vector<std::string>& faults, const std::string& what, const std::string& sql) const {
  std::string found = cluster_.AdminValue(sql);
  if (!found.empty()) faults.push_back(what + ": " + found);
}

std::vector<std::string> LedgerCheck::Faults(const Options& options) const {
  std::vector<std::string> faults;
  const std::string fresh = std::to_string(options.newAccountScore);
  // Score and bank together: moving score into the bank or out of it changes neither sum.
  Collect(faults, "balance not explained by the records",
          std::string(kSince) +
              "SELECT string_agg(format('user %s holds %s, start %s + records %s - fees %s + awards %s', u.user_id, "
              "  u.score + u.insure, coalesce(s.score + s.insure, " + fresh + "), coalesce(rec.score + rec.insure, 0), "
              "  coalesce(fee.fee, 0), coalesce(award.gold, 0)), '; ' ORDER BY u.user_id) "
              "FROM game_users u LEFT JOIN ledger_start s USING (user_id) LEFT JOIN rec USING (user_id) "
              "LEFT JOIN fee USING (user_id) LEFT JOIN award USING (user_id) "
              "WHERE u.score + u.insure <> coalesce(s.score + s.insure, " + fresh +
              ") + coalesce(rec.score + rec.insure, 0) - coalesce(fee.fee, 0) + coalesce(award.gold, 0)");
  Collect(faults, "revenue not explained by the records",
          std::string(kSince) +
              "SELECT string_agg(format('user %s paid %s, records %s', u.user_id, u.revenue - coalesce(s.revenue, 0), "
              "  coalesce(rec.revenue, 0)), '; ' ORDER BY u.user_id) "
              "FROM game_users u LEFT JOIN ledger_start s USING (user_id) LEFT JOIN rec USING (user_id) "
              "WHERE u.revenue - coalesce(s.revenue, 0) <> coalesce(rec.revenue, 0)");
  if (!options.roomsRunning)
    Collect(faults, "visits left open",
            "SELECT string_agg(format('user %s in room %s (visit %s)', user_id, server_id, inout_index), '; ' "
            "ORDER BY inout_index) FROM user_inout WHERE leave_time IS NULL");
  // A sign-up is live while its match has ranked nobody and a room still runs it.
  Collect(faults, "match fees taken without a sign-up, an award or a refund",
          std::string("SELECT string_agg(format('user %s, match %s/%s, fee %s', g.user_id, g.match_id, g.match_no, "
                      "  g.fee), '; ' ORDER BY g.user_id) "
                      "FROM match_signups g, ledger_mark mark "
                      "WHERE g.signed_at > mark.taken_at AND g.refunded_at IS NULL AND (g.fee > 0 OR g.ticket_count > 0) "
                      "AND NOT EXISTS (SELECT 1 FROM match_results r WHERE r.match_id = g.match_id "
                      "  AND r.match_no = g.match_no AND r.user_id = g.user_id) ") +
              (options.roomsRunning ? "AND EXISTS (SELECT 1 FROM match_results r WHERE r.match_id = g.match_id "
                                      "  AND r.match_no = g.match_no)"
                                    : ""));
  for (int room : options.playersOnlyRooms)
    Collect(faults, "room " + std::to_string(room) + " made or lost score between its players",
            "SELECT CASE WHEN sum(score + revenue) <> 0 THEN format('wins and losses %s, revenue %s', sum(score), "
            "  sum(revenue)) END FROM game_score_records, ledger_mark mark "
            "WHERE record_id > mark.last_record AND server_id = " + std::to_string(room));
  return faults;
}

}  // namespace roomtest
