-- A user plays in one room at a time. Every room on the platform database reads the
-- user's score at logon and writes back what changed; two rooms holding him at once
-- would play one score twice. His open visit (user_inout, leave_time null) is the mark:
-- while one is open, a logon in any room is refused. It is freed when the room lets him
-- go (the leave closes the visit, after the room's last score write of him), when that
-- room's server id starts again (it closes the visits an earlier run left open), or when
-- the visit has shown no sign of life for 12 hours: no logon and no score write, as a
-- room gone for good leaves it. Such a visit is closed by the next logon with leave reason 2.
--
-- Result 4, as the room's own refusals of a user it cannot take: a guest client then tries
-- its next account.
--
-- The user's row is locked first, so two logons of one user (in two rooms, at the same
-- moment) are taken one after the other: the second sees the first's visit, once
-- committed, and is refused.

CREATE INDEX IF NOT EXISTS user_inout_open ON user_inout (user_id) WHERE leave_time IS NULL;
CREATE INDEX IF NOT EXISTS game_score_records_inout ON game_score_records (inout_index);

CREATE OR REPLACE PROCEDURE gsp_gr_efficacyuserid(INOUT return_value integer, dwuserid integer, strpassword text,
    dwclientaddr bigint, strmachineid text, wserverid integer,
    INOUT strerrordescribe text DEFAULT NULL, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  u game_users%ROWTYPE;
  visit integer;
  held integer;
BEGIN
  SELECT * INTO u FROM game_users WHERE user_id = dwuserid AND NOT is_android FOR UPDATE;
  IF NOT FOUND OR strpassword IS NULL OR upper(strpassword) <> u.logon_pass THEN
    return_value := 1;
    strerrordescribe := '帐号不存在或密码错误，请查证后再次尝试登录！';
    RETURN;
  END IF;
  IF u.nullity THEN
    return_value := 2;
    strerrordescribe := '帐号已被冻结，请联系客户服务中心了解详细情况！';
    RETURN;
  END IF;
  UPDATE user_inout v SET leave_time = now(), leave_reason = 2
    WHERE v.user_id = dwuserid AND v.leave_time IS NULL
      AND greatest(v.enter_time, (SELECT max(r.written_at) FROM game_score_records r
                                   WHERE r.inout_index = v.inout_index)) < now() - interval '12 hours';
  SELECT server_id INTO held FROM user_inout
    WHERE user_id = dwuserid AND leave_time IS NULL ORDER BY inout_index DESC LIMIT 1;
  IF FOUND THEN
    return_value := 4;
    IF held = wserverid THEN
      strerrordescribe := '您已经在此房间中了！';
    ELSE
      strerrordescribe := '您正在其他游戏房间中，请先退出该房间后再次尝试登录！';
    END IF;
    RETURN;
  END IF;
  UPDATE game_users SET last_logon = now() WHERE user_id = dwuserid;
  INSERT INTO user_inout (user_id, server_id, client_addr, machine_id)
    VALUES (dwuserid, wserverid, coalesce(dwclientaddr, 0), left(coalesce(strmachineid, ''), 32))
    RETURNING inout_index INTO visit;
  return_value := 0;
  strerrordescribe := '';
  OPEN rs FOR SELECT g.user_id AS "UserID", g.game_id AS "GameID", g.nick_name AS "NickName",
      g.gender AS "Gender", g.member_order AS "MemberOrder", g.master_order AS "MasterOrder",
      g.user_right AS "UserRight", g.master_right AS "MasterRight", g.score AS "Score", g.grade AS "Grade",
      g.insure AS "Insure", g.medal AS "Medal", g.experience AS "Experience", g.loveliness AS "LoveLiness",
      g.win_count AS "WinCount", g.lost_count AS "LostCount", g.draw_count AS "DrawCount",
      g.flee_count AS "FleeCount", g.item_sequence AS "ItemSequence", visit AS "InoutIndex"
    FROM game_users g WHERE g.user_id = dwuserid;
END $$;
