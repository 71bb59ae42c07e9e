-- Item models, user items, properties and online rewards.

CREATE PROCEDURE gsp_gr_loadgameitemmodel(INOUT return_value integer DEFAULT NULL, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  return_value := 0;
  OPEN rs FOR SELECT item_id AS "ItemID", max_stack AS "MaxStack", item_type AS "ItemType",
      validity AS "Validity", unit_price AS "UnitPrice", item_name AS "ItemName"
    FROM game_item_models ORDER BY item_id;
END $$;

CREATE PROCEDURE gsp_gr_loaduseritems(INOUT return_value integer, dwuserid integer, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  return_value := 0;
  OPEN rs FOR SELECT item_sn AS "ItemSN", item_id AS "ItemID", item_count AS "ItemCount", expiry AS "Expiry"
    FROM user_items WHERE user_id = dwuserid ORDER BY item_sn;
END $$;

-- Stores an item of a user as it now stands (a count of 0 removes it), and the user's
-- item sequence. The serial must carry the owner's id in its upper half.
CREATE PROCEDURE gsp_gr_writeuseritem(INOUT return_value integer, dwuserid integer, litemsn bigint,
    witemid integer, witemcount integer, lexpiry bigint, dwitemsequence integer,
    INOUT strerrordescribe text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  IF litemsn IS NULL OR (litemsn >> 32) <> dwuserid OR witemcount < 0 OR witemcount > 65535 THEN
    return_value := 1;
    strerrordescribe := '道具数据有误！';
    RETURN;
  END IF;
  IF witemcount = 0 THEN
    DELETE FROM user_items WHERE item_sn = litemsn AND user_id = dwuserid;
  ELSE
    INSERT INTO user_items (item_sn, user_id, item_id, item_count, expiry)
      VALUES (litemsn, dwuserid, witemid, witemcount, lexpiry)
      ON CONFLICT (item_sn) DO UPDATE SET item_count = EXCLUDED.item_count, expiry = EXCLUDED.expiry
      WHERE user_items.user_id = dwuserid;
  END IF;
  UPDATE game_users SET item_sequence = greatest(item_sequence, dwitemsequence) WHERE user_id = dwuserid;
  return_value := 0;
  strerrordescribe := '';
END $$;

CREATE PROCEDURE gsp_gr_loadgameproperty(INOUT return_value integer DEFAULT NULL, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  return_value := 0;
  OPEN rs FOR SELECT property_index AS "PropertyIndex", discount AS "Discount", price AS "Price",
      recv_loveliness AS "RecvLoveLiness", send_loveliness AS "SendLoveLiness", property_name AS "PropertyName"
    FROM game_properties ORDER BY property_index;
END $$;

CREATE PROCEDURE gsp_gr_loadonlinereward(INOUT return_value integer DEFAULT NULL, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  return_value := 0;
  OPEN rs FOR SELECT reward_index AS "RewardIndex", online_seconds AS "OnlineSeconds", reward_score AS "RewardScore"
    FROM online_rewards ORDER BY reward_index;
END $$;
