-- A sign-up that was refunded no longer counts: the user may sign up for the same match
-- again, and his row then carries the new fee (refunded once more by a later quit).
-- Result 1: not enough beans; 3: not enough tickets; 2: signed up for that match already
-- (a live, unrefunded row). The user's row is locked first, so two sign-ups of one user
-- cannot both pass the check.
CREATE OR REPLACE PROCEDURE gsp_gr_matchsignup(INOUT return_value integer, dwuserid integer, dwmatchfee bigint,
    wticketid integer, wticketcount integer, dwinoutindex integer, dwclientaddr bigint,
    dwmatchid bigint, dwmatchno bigint, strmachineid text, INOUT strerrordescribe text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  beans bigint;
  ticket bigint;
BEGIN
  IF dwmatchfee < 0 OR wticketcount < 0 THEN
    return_value := 1;
    strerrordescribe := '报名费有误！';
    RETURN;
  END IF;
  SELECT score INTO beans FROM game_users WHERE user_id = dwuserid FOR UPDATE;
  IF NOT FOUND THEN
    return_value := 1;
    strerrordescribe := '您的乐豆不足';
    RETURN;
  END IF;
  PERFORM 1 FROM match_signups
    WHERE match_id = dwmatchid AND match_no = dwmatchno AND user_id = dwuserid AND refunded_at IS NULL;
  IF FOUND THEN
    return_value := 2;
    strerrordescribe := '您已经成功报名，不能重复报名！';
    RETURN;
  END IF;
  IF beans < dwmatchfee THEN
    return_value := 1;
    strerrordescribe := '您的乐豆不足';
    RETURN;
  END IF;
  IF wticketcount > 0 THEN
    SELECT item_sn INTO ticket FROM user_items
      WHERE user_id = dwuserid AND item_id = wticketid AND item_count >= wticketcount
      ORDER BY item_sn LIMIT 1 FOR UPDATE;
    IF NOT FOUND THEN
      return_value := 3;
      strerrordescribe := '您的参赛卷不足';
      RETURN;
    END IF;
    DELETE FROM user_items WHERE item_sn = ticket AND item_count = wticketcount;
    UPDATE user_items SET item_count = item_count - wticketcount WHERE item_sn = ticket;
  END IF;
  UPDATE game_users SET score = score - dwmatchfee WHERE user_id = dwuserid;
  -- A refunded row of the same match is taken over by the new sign-up.
  INSERT INTO match_signups (match_id, match_no, user_id, fee, ticket_id, ticket_count, ticket_item_sn,
      inout_index, client_addr, machine_id)
    VALUES (dwmatchid, dwmatchno, dwuserid, dwmatchfee, coalesce(wticketid, 0), coalesce(wticketcount, 0), ticket,
      coalesce(dwinoutindex, 0), coalesce(dwclientaddr, 0), left(coalesce(strmachineid, ''), 32))
    ON CONFLICT (match_id, match_no, user_id) DO UPDATE SET fee = EXCLUDED.fee, ticket_id = EXCLUDED.ticket_id,
      ticket_count = EXCLUDED.ticket_count, ticket_item_sn = EXCLUDED.ticket_item_sn,
      inout_index = EXCLUDED.inout_index, client_addr = EXCLUDED.client_addr, machine_id = EXCLUDED.machine_id,
      signed_at = now(), refunded_at = NULL
    WHERE match_signups.refunded_at IS NOT NULL;
  return_value := 0;
  strerrordescribe := '';
END $$;
