/*
 * Creates the tables, sequences and procedures that the database tests call, in one batch run as
 * the superuser. Results leave a procedure through INOUT parameters: plain ones carry the return
 * value and output texts, and refcursor ones carry result sets. The install step has to come
 * before any call and before the die counter is reset, because it creates that sequence.
 */
#include "TestProcedures.h"

#include "db/PostgresCluster.h"

namespace dbtest {

void InstallTestProcedures(const PostgresCluster& cluster) {
  // The presence of halvik_echo stands for the whole batch, so a procedure added to the script
  // does not reach a cluster that already has it. The name is in lower case because the catalog
  // holds unquoted names folded that way, and the count comes back as text.
  if (cluster.AdminValue("SELECT count(*) FROM pg_proc WHERE proname = 'halvik_echo'") != "0") return;
  // Quoted column aliases keep their mixed case. The superuser owns the tables, and procedures run
  // with the caller's rights, so the role halvik needs INSERT, SELECT for the RETURNING clauses
  // and reads, and USAGE on the sequences behind the serial ids. In halvik_die the sleep keeps the
  // body from reaching its return value before the termination signal takes effect. An empty name
  // makes halvik_insert_room return before the INSERT, with its cursor still NULL.
  cluster.Admin(R"SQL(
CREATE PROCEDURE halvik_echo(INOUT return_value integer, nvalue integer, strname text,
                             INOUT strerrordescribe text, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  return_value := nvalue * 2;
  strerrordescribe := 'hello   ';
  OPEN rs FOR SELECT g AS "Id", strname || g AS "Name" FROM generate_series(1, nvalue) AS g ORDER BY g;
END $$;

CREATE PROCEDURE halvik_types(INOUT return_value integer DEFAULT NULL, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  return_value := 0;
  OPEN rs FOR
    SELECT true AS "Flag", 7::smallint AS "Small", -5::integer AS "Int", 9007199254740993::bigint AS "Big",
           1.5::real AS "Real4", -2.75::double precision AS "Real8",
           1234567890123456.7891::numeric(24,4) AS "Money", 'abc'::text AS "Text", 'xy'::char(4) AS "Fixed",
           '中文'::varchar(10) AS "Wide", timestamp '2026-12-19 01:02:03.5' AS "Stamp", date '2026-12-19' AS "Day",
           '2026/12/19 01:02:03' AS "TextDate"
    UNION ALL
    SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL;
END $$;

CREATE PROCEDURE halvik_fail(INOUT return_value integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'halvik test failure %', 42;
END $$;

CREATE PROCEDURE halvik_two_sets(INOUT a refcursor DEFAULT NULL, INOUT b refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  OPEN a FOR SELECT 1 AS "X";
  OPEN b FOR SELECT 'two' AS "Y", 2 AS "Z" UNION ALL SELECT 'three', 3;
END $$;

CREATE SEQUENCE halvik_die_counter;
GRANT USAGE, SELECT, UPDATE ON SEQUENCE halvik_die_counter TO halvik;
CREATE PROCEDURE halvik_die(INOUT return_value integer, ntimes integer)
LANGUAGE plpgsql AS $$
BEGIN
  IF nextval('halvik_die_counter') <= ntimes THEN
    PERFORM pg_terminate_backend(pg_backend_pid());
    PERFORM pg_sleep(5);
  END IF;
  return_value := 5;
END $$;

CREATE TABLE halvik_rooms(serverid serial PRIMARY KEY, gameid integer NOT NULL, servicescore bigint NOT NULL,
                          minentermember integer NOT NULL, servername text NOT NULL, customrule text NOT NULL,
                          servicemachine text NOT NULL);
GRANT SELECT, INSERT ON halvik_rooms TO halvik;
GRANT USAGE ON SEQUENCE halvik_rooms_serverid_seq TO halvik;
CREATE PROCEDURE halvik_insert_room(INOUT return_value integer, wgameid integer, lservicescore bigint,
                                    cbminentermember integer, strservername text, strcustomrule text,
                                    strservicemachine text, INOUT strerrordescribe text DEFAULT NULL,
                                    INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  id integer;
BEGIN
  IF strservername = '' THEN
    return_value := 1;
    strerrordescribe := '房间名字不能为空，请重新输入';
    RETURN;
  END IF;
  INSERT INTO halvik_rooms(gameid, servicescore, minentermember, servername, customrule, servicemachine)
    VALUES (wgameid, lservicescore, cbminentermember, strservername, strcustomrule, strservicemachine)
    RETURNING serverid INTO id;
  return_value := 0;
  OPEN rs FOR SELECT serverid AS "ServerID", gameid AS "GameID", servicescore AS "ServiceScore",
                     minentermember AS "MinEnterMember", servername AS "ServerName", customrule AS "CustomRule",
                     servicemachine AS "ServiceMachine"
                FROM halvik_rooms WHERE serverid = id;
END $$;

CREATE TABLE halvik_notes(id serial PRIMARY KEY, note text NOT NULL);
GRANT SELECT, INSERT ON halvik_notes TO halvik;
GRANT USAGE ON SEQUENCE halvik_notes_id_seq TO halvik;
CREATE PROCEDURE halvik_note(INOUT return_value integer, strtext text)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO halvik_notes(note) VALUES (strtext) RETURNING id INTO return_value;
END $$;
)SQL");
}

// RESTART without a number goes back to the sequence's start value, 1, so the next call of
// halvik_die draws 1. A sequence does not roll back with a transaction, which lets it count calls
// whose session died.
void ResetDieCounter(const PostgresCluster& cluster) { cluster.Admin("ALTER SEQUENCE halvik_die_counter RESTART"); }

}  // namespace dbtest
