-- Accounts of the platform as the game servers see them. The logon password is kept only
-- as the 32 upper-case hexadecimal digits of its MD5 digest, never in clear.
CREATE TABLE game_users (
  user_id         integer PRIMARY KEY CHECK (user_id > 0),
  game_id         integer NOT NULL DEFAULT 0,
  nick_name       varchar(31) NOT NULL UNIQUE,
  logon_pass      char(32) NOT NULL CHECK (logon_pass ~ '^[0-9A-F]{32}$'),
  gender          smallint NOT NULL DEFAULT 0,
  member_order    smallint NOT NULL DEFAULT 0,
  master_order    smallint NOT NULL DEFAULT 0,
  user_right      integer NOT NULL DEFAULT 0,
  master_right    integer NOT NULL DEFAULT 0,
  is_android      boolean NOT NULL DEFAULT false,
  nullity         boolean NOT NULL DEFAULT false,
  score           bigint NOT NULL DEFAULT 0,
  grade           bigint NOT NULL DEFAULT 0,
  insure          bigint NOT NULL DEFAULT 0 CHECK (insure >= 0),
  revenue         bigint NOT NULL DEFAULT 0,
  medal           bigint NOT NULL DEFAULT 0,
  experience      bigint NOT NULL DEFAULT 0,
  loveliness      integer NOT NULL DEFAULT 0,
  win_count       bigint NOT NULL DEFAULT 0,
  lost_count      bigint NOT NULL DEFAULT 0,
  draw_count      bigint NOT NULL DEFAULT 0,
  flee_count      bigint NOT NULL DEFAULT 0,
  play_seconds    bigint NOT NULL DEFAULT 0,
  item_sequence   integer NOT NULL DEFAULT 0,
  last_logon      timestamptz
);

-- One visit of a user to a room: opened at logon, closed when the user leaves.
CREATE TABLE user_inout (
  inout_index     serial PRIMARY KEY,
  user_id         integer NOT NULL REFERENCES game_users,
  server_id       integer NOT NULL,
  client_addr     bigint NOT NULL DEFAULT 0,
  machine_id      varchar(32) NOT NULL DEFAULT '',
  enter_time      timestamptz NOT NULL DEFAULT now(),
  leave_time      timestamptz,
  leave_reason    integer
);

-- Every score write, as the room reported it.
CREATE TABLE game_score_records (
  record_id       bigserial PRIMARY KEY,
  user_id         integer NOT NULL REFERENCES game_users,
  server_id       integer NOT NULL,
  inout_index     integer NOT NULL,
  score           bigint NOT NULL,
  grade           bigint NOT NULL,
  insure          bigint NOT NULL,
  revenue         bigint NOT NULL,
  win_count       integer NOT NULL,
  lost_count      integer NOT NULL,
  draw_count      integer NOT NULL,
  flee_count      integer NOT NULL,
  play_seconds    integer NOT NULL,
  written_at      timestamptz NOT NULL DEFAULT now()
);

-- Robot accounts of a room and their schedule: the hours they may be in the room (bit n =
-- local hour n), the games they serve and the seconds they stay (lower, upper bounds).
CREATE TABLE android_accounts (
  user_id         integer NOT NULL REFERENCES game_users,
  server_id       integer NOT NULL,
  hour_mask       integer NOT NULL DEFAULT 16777215,
  min_play_draw   integer NOT NULL DEFAULT 0 CHECK (min_play_draw >= 0),
  max_play_draw   integer NOT NULL DEFAULT 0 CHECK (max_play_draw >= 0),
  min_repose_time integer NOT NULL DEFAULT 0 CHECK (min_repose_time >= 0),
  max_repose_time integer NOT NULL DEFAULT 0 CHECK (max_repose_time >= 0),
  service_mode    integer NOT NULL DEFAULT 1,
  nullity         boolean NOT NULL DEFAULT false,
  PRIMARY KEY (user_id, server_id)
);
