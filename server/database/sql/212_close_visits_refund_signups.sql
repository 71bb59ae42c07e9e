-- A room that ended without letting its users leave (killed, or its machine lost) also
-- left the match fees it took: the sign-ups made in its visits can no longer be played,
-- ranked or refunded by the room. As the room starts, the close of its open visits gives
-- back, in the same transaction, each fee taken in one of those visits that was neither
-- refunded nor followed by a result: the beans to the score, the tickets to the items,
-- and the sign-up is marked refunded. The one row gives the number of visits closed.
CREATE OR REPLACE PROCEDURE gsp_gr_closeservervisits(INOUT return_value integer, wserverid integer,
    INOUT strerrordescribe text DEFAULT NULL, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  closed integer[];
  s match_signups%ROWTYPE;
BEGIN
  WITH c AS (
    UPDATE user_inout SET leave_time = now(), leave_reason = 1
      WHERE server_id = wserverid AND leave_time IS NULL
      RETURNING inout_index)
  SELECT coalesce(array_agg(inout_index), '{}') INTO closed FROM c;
  FOR s IN
    SELECT m.* FROM match_signups m
      WHERE m.inout_index = ANY (closed) AND m.refunded_at IS NULL
        AND NOT EXISTS (SELECT 1 FROM match_results r
          WHERE r.match_id = m.match_id AND r.match_no = m.match_no AND r.user_id = m.user_id)
      FOR UPDATE OF m
  LOOP
    UPDATE game_users SET score = score + s.fee WHERE user_id = s.user_id;
    IF s.ticket_count > 0 AND s.ticket_item_sn IS NOT NULL THEN
      INSERT INTO user_items (item_sn, user_id, item_id, item_count, expiry)
        VALUES (s.ticket_item_sn, s.user_id, s.ticket_id, s.ticket_count, 0)
        ON CONFLICT (item_sn) DO UPDATE SET item_count = user_items.item_count + EXCLUDED.item_count
        WHERE user_items.user_id = s.user_id;
    END IF;
    UPDATE match_signups SET refunded_at = now()
      WHERE match_id = s.match_id AND match_no = s.match_no AND user_id = s.user_id;
  END LOOP;
  return_value := 0;
  strerrordescribe := '';
  OPEN rs FOR SELECT cardinality(closed) AS "ClosedCount";
END $$;
