-- Matches of the game servers: sign-ups with the fee they took, results with their awards,
-- entries of the time mode, and the personal rooms' parameters and scores.

-- One sign-up of a user for one match; a refund marks it, so a fee goes back once.
CREATE TABLE match_signups (
  match_id        bigint NOT NULL,
  match_no        bigint NOT NULL,
  user_id         integer NOT NULL REFERENCES game_users,
  fee             bigint NOT NULL CHECK (fee >= 0),
  ticket_id       integer NOT NULL DEFAULT 0,
  ticket_count    integer NOT NULL DEFAULT 0 CHECK (ticket_count >= 0),
  ticket_item_sn  bigint,
  inout_index     integer NOT NULL DEFAULT 0,
  client_addr     bigint NOT NULL DEFAULT 0,
  machine_id      varchar(32) NOT NULL DEFAULT '',
  signed_at       timestamptz NOT NULL DEFAULT now(),
  refunded_at     timestamptz,
  PRIMARY KEY (match_id, match_no, user_id)
);

-- A user's final rank in one match and what it brought him.
CREATE TABLE match_results (
  match_id        bigint NOT NULL,
  match_no        bigint NOT NULL,
  user_id         integer NOT NULL REFERENCES game_users,
  rank_no         integer NOT NULL CHECK (rank_no > 0),
  match_score     bigint NOT NULL,
  gold            bigint NOT NULL DEFAULT 0 CHECK (gold >= 0),
  loveliness      integer NOT NULL DEFAULT 0,
  client_addr     bigint NOT NULL DEFAULT 0,
  written_at      timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (match_id, match_no, user_id)
);

-- Entries of users into a match of the time mode.
CREATE TABLE match_entries (
  entry_id        bigserial PRIMARY KEY,
  user_id         integer NOT NULL REFERENCES game_users,
  first_text      varchar(32) NOT NULL DEFAULT '',
  second_text     varchar(32) NOT NULL DEFAULT '',
  flag            bigint NOT NULL DEFAULT 0,
  entered_at      timestamptz NOT NULL DEFAULT now()
);

-- The personal rooms' parameters by kind, and the users' scores in them.
CREATE TABLE personal_room_parameters (
  kind_id         integer PRIMARY KEY,
  create_fee      bigint NOT NULL DEFAULT 0,
  max_rounds      integer NOT NULL DEFAULT 0,
  max_tables      integer NOT NULL DEFAULT 0
);

CREATE TABLE personal_room_scores (
  user_id         integer NOT NULL REFERENCES game_users,
  room_id         integer NOT NULL,
  score           bigint NOT NULL DEFAULT 0,
  updated_at      timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (user_id, room_id)
);
