-- Robot accounts of a room.

CREATE PROCEDURE gsp_gr_loadandroiduser(INOUT return_value integer, wserverid integer,
    INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  return_value := 0;
  OPEN rs FOR SELECT a.user_id AS "UserID", a.hour_mask AS "HourMask", a.min_play_draw AS "MinPlayDraw",
      a.max_play_draw AS "MaxPlayDraw", a.min_repose_time AS "MinReposeTime",
      a.max_repose_time AS "MaxReposeTime", a.service_mode AS "ServiceMode"
    FROM android_accounts a JOIN game_users g ON g.user_id = a.user_id
    WHERE a.server_id = wserverid AND NOT a.nullity AND NOT g.nullity
    ORDER BY a.user_id;
END $$;

-- Makes sure the room has at least wcount robot accounts with the given schedule; new
-- accounts start with lscore. Returns the number of accounts of the room.
CREATE PROCEDURE gsp_gr_createandroidaccounts(INOUT return_value integer, wserverid integer, wcount integer,
    dwhourmask integer, dwminreposetime integer, dwmaxreposetime integer, dwminplaydraw integer,
    dwmaxplaydraw integer, dwservicemode integer, lscore bigint, INOUT strerrordescribe text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  have integer;
  next_id integer;
BEGIN
  IF wcount < 0 OR wcount > 512 OR lscore < 0
     OR dwminreposetime < 0 OR dwmaxreposetime < 0 OR dwminplaydraw < 0 OR dwmaxplaydraw < 0
     OR (dwminreposetime > 0 AND dwmaxreposetime > 0 AND dwminreposetime > dwmaxreposetime)
     OR (dwminplaydraw > 0 AND dwmaxplaydraw > 0 AND dwminplaydraw > dwmaxplaydraw) THEN
    return_value := -1;
    strerrordescribe := '机器人参数有误！';
    RETURN;
  END IF;
  LOCK TABLE game_users IN SHARE ROW EXCLUSIVE MODE;
  SELECT count(*) INTO have FROM android_accounts WHERE server_id = wserverid;
  WHILE have < wcount LOOP
    SELECT greatest(coalesce(max(user_id), 0), 999999) + 1 INTO next_id FROM game_users;
    INSERT INTO game_users (user_id, nick_name, logon_pass, is_android, score)
      VALUES (next_id, '机器人' || wserverid || '_' || (have + 1),
              upper(md5(gen_random_uuid()::text)), true, lscore);
    INSERT INTO android_accounts (user_id, server_id, hour_mask, min_play_draw, max_play_draw,
        min_repose_time, max_repose_time, service_mode)
      VALUES (next_id, wserverid, dwhourmask, dwminplaydraw, dwmaxplaydraw, dwminreposetime,
              dwmaxreposetime, dwservicemode);
    have := have + 1;
  END LOOP;
  return_value := have;
  strerrordescribe := '';
END $$;
