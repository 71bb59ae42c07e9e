-- Visits a room left open because it ended without letting its users leave (killed, or
-- its machine lost). A room calls this once as it starts, before it takes any user: no
-- visit of its server id then belongs to a live session. They close with leave reason 1.
-- The one row gives the number closed.
CREATE PROCEDURE gsp_gr_closeservervisits(INOUT return_value integer, wserverid integer,
    INOUT strerrordescribe text DEFAULT NULL, INOUT rs refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  closed integer;
BEGIN
  UPDATE user_inout SET leave_time = now(), leave_reason = 1
    WHERE server_id = wserverid AND leave_time IS NULL;
  GET DIAGNOSTICS closed = ROW_COUNT;
  return_value := 0;
  strerrordescribe := '';
  OPEN rs FOR SELECT closed AS "ClosedCount";
END $$;
