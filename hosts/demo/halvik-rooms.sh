#!/usr/bin/env bash
# halvik-demo --rooms: the platform with many rooms. One PostgreSQL cluster (halvik-pg) in a
# private folder; servermanager stores one room per game (the six games and a dice match
# room) and starts their game servers on that one database; the lobby's server list names
# every room. With a display the lobby window opens, and opens again after it is closed,
# so a person can go from room to room (a user is in one room at a time); Ctrl-C stops
# everything. Without a display, under Xvfb, guest 1001 plays three rooms in turn through
# the lobby, his score read from the database after each; screenshots go to demo-out/.
set -uo pipefail
bin=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for need in gameserver servermanager lobby halvik-pg datakit Ferrow Dunmere Skellan Pelk2 Wendle Shark; do
  [ -e "$bin/$need" ] || { echo "halvik-rooms: $bin/$need is not built" >&2; exit 1; }
done
command -v psql > /dev/null || { echo "halvik-rooms: psql is not installed" >&2; exit 1; }
{ "$bin/datakit" --only fishone --only dunmere --only beasts --only gomoku "$bin" &&
  "$bin/datakit" --only slot --scramble "$bin"; } > /dev/null || { echo "halvik-rooms: no game data" >&2; exit 1; }

work=$(mktemp -d /tmp/halvik-rooms.XXXXXX)
pg=$(mktemp -d /tmp/halvik-rooms-pg.XXXXXX)  # the server's user reaches it; $work stays closed
out=${HALVIK_DEMO_OUT:-$PWD/demo-out}
pids=()
match_option=""
cleanup() {
  trap - INT TERM EXIT
  for ((i=${#pids[@]}-1; i>=0; i--)); do
    kill -TERM "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  [ -n "$match_option" ] && rm -f "$match_option"
  "$bin/halvik-pg" remove "$pg"
  rm -rf "$work"
  echo "halvik-rooms: stopped"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export HALVIK_PACKET_KEY=${HALVIK_PACKET_KEY:-$(head -c 12 /dev/urandom | base64 | tr '+/' 'xy' | head -c 16)}
export HALVIK_GUEST_PASSWORD=${HALVIK_GUEST_PASSWORD:-$(head -c 18 /dev/urandom | base64)}

free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && ! grep -qx "$p" "$work/ports" 2>/dev/null; then
      echo "$p" >> "$work/ports"
      echo "$p"
      return 0
    fi
  done
  return 1
}

"$bin/halvik-pg" primary "$pg" > /dev/null || exit 1
# The address goes to servermanager (and on to each room) in the environment, and to psql
# as its variables: never on a command line.
export HALVIK_DATABASE=$(cat "$pg/uri")
export PGHOST=127.0.0.1 PGPORT=$(cat "$pg/port") PGUSER=halvik PGDATABASE=halvik
read -r PGPASSWORD _ < "$pg/passwords"
export PGPASSWORD
echo "halvik-rooms: one database for every room, PostgreSQL on 127.0.0.1:$PGPORT ($pg)"

# The rooms: name in the lobby's list, room file, module.
names=(Ferrow Dunmere Skellan Pelk2 Wendle Shark Match)
files=(fishone.ini fishtwo.ini beasts.ini slot.ini gomoku.ini shark.ini "")
modules=(FishOneServer FishTwoServer BeastsServer SlotServer GomokuServer SharkServer DiceServer)
mkdir -p "$work/rooms"
ports=()
create=()
for i in "${!names[@]}"; do
  port=$(free_port) || { echo "halvik-rooms: no free port" >&2; exit 1; }
  ports+=("$port")
  file="$work/rooms/${names[i]}.ini"
  if [ -n "${files[i]}" ]; then
    sed "/^\[Room\]/a Port=$port" "$bin/rooms/${files[i]}" > "$file"
  else
    printf '[Room]\nPort=%s\nName=骰子淘汰赛\nModule=DiceServer\nTableCount=4\nCellScore=10\nServerType=4\nServerRule=0x400000\n' \
      "$port" > "$file"
  fi
  create+=(--module "${modules[i]}.dll" --create-room "$file")
done
"$bin/servermanager" "${create[@]}" > "$work/created" 2> "$work/servermanager.log" ||
  { cat "$work/servermanager.log" >&2; exit 1; }
ids=($(awk '{print $2}' "$work/created"))
[ ${#ids[@]} -eq ${#names[@]} ] || { echo "halvik-rooms: rooms not stored" >&2; cat "$work/servermanager.log" >&2; exit 1; }
# The match room's configuration beside the game server, named after the room's id.
match_option="$bin/MatchOption${ids[6]}.ini"
printf '[MatchOption]\nMatchID=1\nMatchName=骰子淘汰赛\nUserCount=4\nAndroidUserCount=4\nInitalBase=10\nInitalScore=1000\nFirGameCount=0\nSecGameCount=1\nSecRoundCount=1\nRound1=4\n[Award]\nCount=1\nRank1Gold=100\n' \
  > "$match_option"
# The guest accounts of the lobby, one password for all.
psql -X -q -v ON_ERROR_STOP=1 -v pw="$HALVIK_GUEST_PASSWORD" > /dev/null <<'SQL' || exit 1
INSERT INTO game_users (user_id, nick_name, logon_pass, score)
  SELECT g, 'guest' || g, upper(md5(:'pw')), 100000 FROM generate_series(1001, 1016) g ON CONFLICT DO NOTHING;
SQL

run=()
for id in "${ids[@]}"; do run+=(--room "$id"); done
"$bin/servermanager" "${run[@]}" > "$work/rooms.out" 2> "$work/rooms.log" &
pids+=($!)
for _ in $(seq 1 600); do
  [ "$(wc -l < "$work/rooms.out")" -ge ${#ids[@]} ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
if [ "$(wc -l < "$work/rooms.out")" -lt ${#ids[@]} ]; then
  echo "halvik-rooms: not every room started:" >&2
  tail -n 30 "$work/rooms.log" >&2
  exit 1
fi
for i in "${!names[@]}"; do
  "$bin/lobby" --set-server "${names[i]}" "127.0.0.1:${ports[i]}" --data "$work" || exit 1
  echo "halvik-rooms: room ${ids[i]} ${names[i]} on port ${ports[i]}"
done
echo "halvik-rooms: the rooms' traces: $work/rooms.log"
psql -X -At -c "SELECT 'halvik-rooms: the room list: ' || string_agg(server_id || ' ' || server_name, ', ' ORDER BY server_id) FROM game_rooms"

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "halvik-rooms: the lobby lists every room; log on (guests 1001..1016, password in HALVIK_GUEST_PASSWORD),"
  echo "halvik-rooms: close it to choose another room; Ctrl-C ends the demo"
  while true; do
    "$bin/lobby" --data "$work" &
    lobby=$!
    pids+=($lobby)
    wait "$lobby"
    unset 'pids[-1]'
    sleep 1
  done
fi

for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
setsid Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
mkdir -p "$out"
shot() { "$bin/halvik-screenshot" "$out/$1" 2>/dev/null && echo "halvik-rooms: $out/$1"; }
score() { psql -X -At -c "SELECT score FROM game_users WHERE user_id = 1001"; }
open_visits() { psql -X -At -c "SELECT count(*) FROM user_inout WHERE user_id = 1001 AND leave_time IS NULL"; }

# The lobby's window with the server list, every room in it.
"$bin/lobby" --data "$work" > /dev/null 2>&1 &
window=$!
sleep 3
shot rooms-lobby.png
kill -TERM "$window" 2>/dev/null
wait "$window" 2>/dev/null

# Guest 1001 goes from room to room, bringing his score.
for game in Ferrow Pelk2 Dunmere; do
  for _ in $(seq 1 100); do [ "$(open_visits)" = 0 ] && break; sleep 0.1; done
  echo "halvik-rooms: guest 1001 enters $game with $(score)"
  [ -e "$bin/scripts/$game.script" ] && export HALVIK_INPUT_SCRIPT="$bin/scripts/$game.script"
  "$bin/lobby" --auto "$game" --first-user 1001 --users 1 --data "$work" > "$work/lobby-$game.log" 2>&1 &
  lobby=$!
  for k in 1 2 3 4 5; do
    sleep 3
    kill -0 "$lobby" 2>/dev/null || break
    shot "rooms-$game-$k.png"
  done
  kill -TERM "$lobby" 2>/dev/null
  wait "$lobby" 2>/dev/null
  unset HALVIK_INPUT_SCRIPT
  for _ in $(seq 1 100); do [ "$(open_visits)" = 0 ] && break; sleep 0.1; done
  echo "halvik-rooms: guest 1001 leaves $game with $(score)"
done
psql -X -At -c "SELECT 'halvik-rooms: guest 1001 visited ' || string_agg(server_id::text, ' then ' ORDER BY inout_index) FROM user_inout WHERE user_id = 1001"
psql -X -At -c "SELECT 'halvik-rooms: his score is 100000 and his ' || count(*) || ' recorded changes: ' || (100000 + coalesce(sum(score), 0) = (SELECT score FROM game_users WHERE user_id = 1001)) FROM game_score_records WHERE user_id = 1001"
