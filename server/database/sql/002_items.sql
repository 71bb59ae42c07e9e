-- Item models, the items users own, the room's properties and the online-reward steps.
CREATE TABLE game_item_models (
  item_id         integer PRIMARY KEY CHECK (item_id BETWEEN 1 AND 65535),
  max_stack       integer NOT NULL DEFAULT 0 CHECK (max_stack BETWEEN 0 AND 65535),
  item_type       smallint NOT NULL DEFAULT 3 CHECK (item_type BETWEEN 0 AND 255),
  validity        integer NOT NULL DEFAULT 0 CHECK (validity >= 0),
  unit_price      integer NOT NULL DEFAULT 0 CHECK (unit_price >= 0),
  item_name       varchar(31) NOT NULL
);

CREATE TABLE user_items (
  item_sn         bigint PRIMARY KEY,
  user_id         integer NOT NULL REFERENCES game_users,
  item_id         integer NOT NULL REFERENCES game_item_models,
  item_count      integer NOT NULL CHECK (item_count BETWEEN 1 AND 65535),
  expiry          bigint NOT NULL DEFAULT 0 CHECK (expiry >= 0)
);
CREATE INDEX user_items_owner ON user_items (user_id);

CREATE TABLE game_properties (
  property_index  integer PRIMARY KEY CHECK (property_index BETWEEN 0 AND 65535),
  discount        integer NOT NULL DEFAULT 100 CHECK (discount BETWEEN 0 AND 65535),
  price           bigint NOT NULL DEFAULT 0 CHECK (price >= 0),
  recv_loveliness integer NOT NULL DEFAULT 0,
  send_loveliness integer NOT NULL DEFAULT 0,
  property_name   varchar(8) NOT NULL DEFAULT ''
);

CREATE TABLE online_rewards (
  reward_index    integer PRIMARY KEY CHECK (reward_index BETWEEN 0 AND 65535),
  online_seconds  integer NOT NULL CHECK (online_seconds >= 0),
  reward_score    integer NOT NULL CHECK (reward_score >= 0)
);
