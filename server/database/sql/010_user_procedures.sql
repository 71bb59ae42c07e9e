-- Logon, score writing, leaving and the bank of the game servers. Result 0 is success;
-- any other result comes with a reason in strerrordescribe.

-- Logon of a user with the MD5 digest of the password (32 hexadecimal digits, either case).
CREATE PROCEDURE gsp_gr_efficacyuserid(INOUT return_value integer, dwuserid integer, strpassword text,
    dwclientaddr bigint, strmachineid text, wserverid integer,
    INOUT strerrordescribe text DEFAULT NULL, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  u game_users%ROWTYPE;
  visit integer;
BEGIN
  SELECT * INTO u FROM game_users WHERE user_id = dwuserid AND NOT is_android;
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

-- Logon of a robot account of the room (no password: robots live inside the server).
CREATE PROCEDURE gsp_gr_efficacyandroid(INOUT return_value integer, dwuserid integer, wserverid integer,
    INOUT strerrordescribe text DEFAULT NULL, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  visit integer;
BEGIN
  PERFORM 1 FROM game_users g JOIN android_accounts a ON a.user_id = g.user_id
    WHERE g.user_id = dwuserid AND g.is_android AND NOT g.nullity AND NOT a.nullity AND a.server_id = wserverid;
  IF NOT FOUND THEN
    return_value := 1;
    strerrordescribe := '机器人帐号不存在！';
    RETURN;
  END IF;
  INSERT INTO user_inout (user_id, server_id) VALUES (dwuserid, wserverid) RETURNING inout_index INTO visit;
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

-- Adds a distilled variation of a user to the account and keeps a record of it.
CREATE PROCEDURE gsp_gr_writegamescore(INOUT return_value integer, dwuserid integer, dwinoutindex integer,
    wserverid integer, lscore bigint, lgrade bigint, linsure bigint, lrevenue bigint,
    dwwincount integer, dwlostcount integer, dwdrawcount integer, dwfleecount integer,
    dwplaytimecount integer, dwmedal integer, dwexperience integer, lloveliness integer,
    INOUT strerrordescribe text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  IF least(dwwincount, dwlostcount, dwdrawcount, dwfleecount, dwplaytimecount, dwmedal, dwexperience) < 0 THEN
    return_value := 3;
    strerrordescribe := '成绩数据有误，写分被拒绝！';
    RETURN;
  END IF;
  UPDATE game_users SET score = score + lscore, grade = grade + lgrade, insure = insure + linsure,
      revenue = revenue + lrevenue, win_count = win_count + dwwincount, lost_count = lost_count + dwlostcount,
      draw_count = draw_count + dwdrawcount, flee_count = flee_count + dwfleecount,
      play_seconds = play_seconds + dwplaytimecount, medal = medal + dwmedal,
      experience = experience + dwexperience, loveliness = loveliness + lloveliness
    WHERE user_id = dwuserid AND insure + linsure >= 0;
  IF NOT FOUND THEN
    IF EXISTS (SELECT 1 FROM game_users WHERE user_id = dwuserid) THEN
      return_value := 2;
      strerrordescribe := '银行成绩不足，写分被拒绝！';
    ELSE
      return_value := 1;
      strerrordescribe := '用户不存在！';
    END IF;
    RETURN;
  END IF;
  INSERT INTO game_score_records (user_id, server_id, inout_index, score, grade, insure, revenue,
      win_count, lost_count, draw_count, flee_count, play_seconds)
    VALUES (dwuserid, wserverid, dwinoutindex, lscore, lgrade, linsure, lrevenue,
      dwwincount, dwlostcount, dwdrawcount, dwfleecount, dwplaytimecount);
  return_value := 0;
  strerrordescribe := '';
END $$;

-- Closes a visit.
CREATE PROCEDURE gsp_gr_leavegameserver(INOUT return_value integer, dwuserid integer, dwinoutindex integer,
    wserverid integer, dwleavereason integer, INOUT strerrordescribe text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE user_inout SET leave_time = now(), leave_reason = dwleavereason
    WHERE inout_index = dwinoutindex AND user_id = dwuserid AND server_id = wserverid AND leave_time IS NULL;
  IF NOT FOUND THEN
    return_value := 1;
    strerrordescribe := '没有找到进入记录！';
    RETURN;
  END IF;
  return_value := 0;
  strerrordescribe := '';
END $$;

-- Moves score into the bank. The amount must be above 0 and not above the score.
CREATE PROCEDURE gsp_gr_usersavescore(INOUT return_value integer, dwuserid integer, lsavescore bigint,
    INOUT strerrordescribe text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  IF lsavescore IS NULL OR lsavescore <= 0 THEN
    return_value := 3;
    strerrordescribe := '存入的游戏币数目必须大于零！';
    RETURN;
  END IF;
  UPDATE game_users SET score = score - lsavescore, insure = insure + lsavescore
    WHERE user_id = dwuserid AND score >= lsavescore;
  IF NOT FOUND THEN
    return_value := 2;
    strerrordescribe := '您携带的游戏币不足，存入失败！';
    RETURN;
  END IF;
  return_value := 0;
  strerrordescribe := '';
END $$;

-- Takes score out of the bank. The amount must be above 0 and not above the bank score.
CREATE PROCEDURE gsp_gr_usertakescore(INOUT return_value integer, dwuserid integer, ltakescore bigint,
    INOUT strerrordescribe text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  IF ltakescore IS NULL OR ltakescore <= 0 THEN
    return_value := 3;
    strerrordescribe := '取出的游戏币数目必须大于零！';
    RETURN;
  END IF;
  UPDATE game_users SET score = score + ltakescore, insure = insure - ltakescore
    WHERE user_id = dwuserid AND insure >= ltakescore;
  IF NOT FOUND THEN
    return_value := 2;
    strerrordescribe := '您银行里的游戏币不足，取出失败！';
    RETURN;
  END IF;
  return_value := 0;
  strerrordescribe := '';
END $$;
