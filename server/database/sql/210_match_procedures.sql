-- Match and personal-room procedures of the game servers. Result 0 is success.

-- Sign-up with a fee: beans from the score, tickets from one item of the ticket's kind.
-- Result 1: not enough beans; 3: not enough tickets; 2: already signed up for that match.
CREATE PROCEDURE gsp_gr_matchsignup(INOUT return_value integer, dwuserid integer, dwmatchfee bigint,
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
  PERFORM 1 FROM match_signups WHERE match_id = dwmatchid AND match_no = dwmatchno AND user_id = dwuserid;
  IF FOUND THEN
    return_value := 2;
    strerrordescribe := '您已经成功报名，不能重复报名！';
    RETURN;
  END IF;
  SELECT score INTO beans FROM game_users WHERE user_id = dwuserid FOR UPDATE;
  IF NOT FOUND OR beans < dwmatchfee THEN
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
  INSERT INTO match_signups (match_id, match_no, user_id, fee, ticket_id, ticket_count, ticket_item_sn,
      inout_index, client_addr, machine_id)
    VALUES (dwmatchid, dwmatchno, dwuserid, dwmatchfee, coalesce(wticketid, 0), coalesce(wticketcount, 0), ticket,
      coalesce(dwinoutindex, 0), coalesce(dwclientaddr, 0), left(coalesce(strmachineid, ''), 32));
  return_value := 0;
  strerrordescribe := '';
END $$;

-- Quit with a refund of what the sign-up took, once. Result 1: nothing to refund.
CREATE PROCEDURE gsp_gr_matchquit(INOUT return_value integer, dwuserid integer, dwmatchid bigint,
    dwmatchno bigint, INOUT strerrordescribe text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  s match_signups%ROWTYPE;
BEGIN
  SELECT * INTO s FROM match_signups
    WHERE match_id = dwmatchid AND match_no = dwmatchno AND user_id = dwuserid AND refunded_at IS NULL FOR UPDATE;
  IF NOT FOUND THEN
    return_value := 1;
    strerrordescribe := '没有可退还的报名费！';
    RETURN;
  END IF;
  UPDATE game_users SET score = score + s.fee WHERE user_id = dwuserid;
  IF s.ticket_count > 0 AND s.ticket_item_sn IS NOT NULL THEN
    INSERT INTO user_items (item_sn, user_id, item_id, item_count, expiry)
      VALUES (s.ticket_item_sn, dwuserid, s.ticket_id, s.ticket_count, 0)
      ON CONFLICT (item_sn) DO UPDATE SET item_count = user_items.item_count + EXCLUDED.item_count
      WHERE user_items.user_id = dwuserid;
  END IF;
  UPDATE match_signups SET refunded_at = now()
    WHERE match_id = dwmatchid AND match_no = dwmatchno AND user_id = dwuserid;
  return_value := 0;
  strerrordescribe := '';
END $$;

-- A user's rank in a match, with the gold and loveliness it brought; written once per
-- user and match (a second write of the same rank changes nothing).
CREATE PROCEDURE gsp_gr_matchreward(INOUT return_value integer, dwuserid integer, dwmatchid bigint,
    dwmatchno bigint, wrank integer, lmatchscore bigint, dwgold bigint, dwloveliness bigint, dwclientaddr bigint,
    INOUT strerrordescribe text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  IF wrank IS NULL OR wrank <= 0 OR dwgold < 0 THEN
    return_value := 1;
    strerrordescribe := '比赛结果有误！';
    RETURN;
  END IF;
  PERFORM 1 FROM game_users WHERE user_id = dwuserid;
  IF NOT FOUND THEN
    return_value := 1;
    strerrordescribe := '用户不存在！';
    RETURN;
  END IF;
  INSERT INTO match_results (match_id, match_no, user_id, rank_no, match_score, gold, loveliness, client_addr)
    VALUES (dwmatchid, dwmatchno, dwuserid, wrank, lmatchscore, dwgold, dwloveliness, coalesce(dwclientaddr, 0))
    ON CONFLICT (match_id, match_no, user_id) DO NOTHING;
  IF FOUND THEN
    UPDATE game_users SET score = score + dwgold, loveliness = loveliness + dwloveliness WHERE user_id = dwuserid;
  END IF;
  return_value := 0;
  strerrordescribe := '';
END $$;

-- A user entering a match of the time mode.
CREATE PROCEDURE gsp_gr_entermatch(INOUT return_value integer, dwuserid integer, strfirst text, dwflag bigint,
    strsecond text, INOUT strerrordescribe text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM 1 FROM game_users WHERE user_id = dwuserid AND NOT nullity;
  IF NOT FOUND THEN
    return_value := 1;
    strerrordescribe := '用户不存在！';
    RETURN;
  END IF;
  INSERT INTO match_entries (user_id, first_text, second_text, flag)
    VALUES (dwuserid, left(coalesce(strfirst, ''), 32), left(coalesce(strsecond, ''), 32), coalesce(dwflag, 0));
  return_value := 0;
  strerrordescribe := '';
END $$;

-- The personal rooms' parameters of a kind.
CREATE PROCEDURE gsp_gr_querypersonalparameter(INOUT return_value integer, dwkindid integer,
    INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  return_value := 0;
  OPEN rs FOR SELECT kind_id AS "KindID", create_fee AS "CreateFee", max_rounds AS "MaxRounds",
      max_tables AS "MaxTables"
    FROM personal_room_parameters WHERE kind_id = dwkindid;
END $$;

-- A user's scores in the personal rooms.
CREATE PROCEDURE gsp_gr_queryuserroomscore(INOUT return_value integer, dwuserid integer,
    INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  return_value := 0;
  OPEN rs FOR SELECT room_id AS "RoomID", score AS "Score"
    FROM personal_room_scores WHERE user_id = dwuserid ORDER BY room_id;
END $$;
