#!/usr/bin/env bash
# halvik-demo --rooms: every game's room on one database (halvik-rooms, beside this program).
# halvik-demo [--game NAME] [--autoplay]: a local platform and one game client playing
# through it. gameserver (a private PostgreSQL cluster, the game's module and robots) <->
# lobby --auto <-> the game client. Without a display the client runs under Xvfb, plays
# from its input script (scripts/<game>.script beside this program) and a screenshot is
# written to demo-out/ (HALVIK_DEMO_OUT) every few seconds, HALVIK_DEMO_SHOT_WIDTH pixels
# wide when set. With a display the person plays; --autoplay
# plays the script there too. A script of one's own: HALVIK_INPUT_SCRIPT=FILE. Ctrl-C
# stops everything; the guest's score at the start and at the end, as the database holds
# it, is told then.
# An input script (HALVIK_INPUT_SCRIPT) lists input by the game's frame number, one item a
# line: "FRAME mouse X Y", "FRAME button left|right|middle down|up", "FRAME key NAME
# down|up" (NAME as the engine labels keys: Space, A, F7, Left Arrow), "FRAME char C",
# "every N" (start again every N frames), "size W H" (X,Y are in that space; default the
# game's logical size) and "# comments".
set -uo pipefail
bin=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
game=Ferrow
autoplay=""
[ "${1:-}" = "--rooms" ] && exec "$bin/halvik-rooms" "${@:2}"
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=${2:-}; shift 2 ;;
    --autoplay) autoplay=yes; shift ;;
    *) echo "usage: halvik-demo [--game Ferrow|Dunmere|Skellan|Pelk2|Wendle|Shark] [--autoplay] | halvik-demo --rooms" >&2; exit 2 ;;
  esac
done
case "$game" in
  Skellan) room=beasts.ini kit=(beasts) ;;
  Ferrow) room=fishone.ini kit=(fishone) ;;
  Dunmere) room=fishtwo.ini kit=(dunmere) ;;
  Pelk2) room=slot.ini kit=(slot --scramble) ;;
  Wendle) room=gomoku.ini kit=(gomoku) ;;
  Shark) room=shark.ini kit=(shark) ;;
  *) echo "halvik-demo: no game $game (Ferrow, Skellan, Pelk2, Wendle, Shark)" >&2; exit 2 ;;
esac
for need in "$bin/$game" "$bin/rooms/$room" "$bin/gameserver" "$bin/lobby" "$bin/datakit"; do
  [ -e "$need" ] || { echo "halvik-demo: $need is not built" >&2; exit 1; }
done
# The game's placeholder data beside it, written afresh.
"$bin/datakit" --only "${kit[@]}" "$bin" > /dev/null || { echo "halvik-demo: no data for $game" >&2; exit 1; }

work=$(mktemp -d /tmp/halvik-demo.XXXXXX)
out=${HALVIK_DEMO_OUT:-$PWD/demo-out}
pids=()
# first_line FILE PID: the file's first whole line once it is written (a minute at most),
# empty when PID ends first.
first_line() {
  local line=""
  for _ in $(seq 1 600); do
    [ "$(wc -l < "$1" 2>/dev/null || echo 0)" -ge 1 ] && line=$(head -n 1 "$1") && break
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  echo "$line"
}
guest="" start_score="" database=""
# The guest's score as the private database holds it (its socket folder lets the local
# administrator in); empty when it cannot be read.
score_of_guest() {
  [ -n "$guest" ] && [ -n "$database" ] || return 0
  psql "$database" -U postgres -XtAq -c "SELECT score FROM game_users WHERE user_id = $guest" 2>/dev/null
}
# The guest's number once the lobby has logged on.
find_guest() {
  [ -n "$guest" ] && return 0
  guest=$(sed -n 's/^lobby: logged on as user \([0-9][0-9]*\)$/\1/p' "$work/lobby.out" 2>/dev/null | head -n 1)
  [ -n "$guest" ] && start_score=$(score_of_guest)
  return 0
}
cleanup() {
  trap - INT TERM EXIT
  # Newest first, each gone before the next: the lobby ends its game before the display goes.
  for ((i=${#pids[@]}-1; i>=0; i--)); do
    if [ "$i" -eq 0 ] && [ -n "$guest" ]; then
      # The lobby is gone: the table has written what the guest left with.
      sleep 1
      echo "halvik-demo: guest $guest's score in the database: ${start_score:-?} at the start, $(score_of_guest || true) at the end"
    fi
    kill -TERM "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  rm -rf "$work"
  echo "halvik-demo: stopped"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Settings of this run only: a fresh packet key and guest password, never shown.
export HALVIK_PACKET_KEY=${HALVIK_PACKET_KEY:-$(head -c 12 /dev/urandom | base64 | tr '+/' 'xy' | head -c 16)}
export HALVIK_GUEST_PASSWORD=${HALVIK_GUEST_PASSWORD:-$(head -c 18 /dev/urandom | base64)}

# Its own session: a Ctrl-C reaches it only through the cleanup, once the guest has left and
# the guest's score is read.
setsid "$bin/gameserver" --room "$bin/rooms/$room" > "$work/gameserver.out" 2> "$work/gameserver.log" &
pids+=($!)
port=$(first_line "$work/gameserver.out" "${pids[0]}")
if [ -z "$port" ]; then
  echo "halvik-demo: gameserver did not start:" >&2
  tail -n 20 "$work/gameserver.log" >&2
  exit 1
fi
database=$(sed -n 's/^database //p' "$work/gameserver.out" 2>/dev/null | head -n 1)
echo "halvik-demo: gameserver on port $port ($room); its trace: $work/gameserver.log"
"$bin/lobby" --set-server Demo "127.0.0.1:$port" --data "$work" || exit 1

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
shots=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Xvfb takes a free display itself and names it, a line, once it listens (several demos
  # may start at once). Its own session: Ctrl-C reaches it only through the cleanup.
  setsid Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  pids+=($!)
  n=$(first_line "$work/display" "${pids[-1]}")
  if [ -z "$n" ]; then
    echo "halvik-demo: Xvfb did not start:" >&2
    tail -n 5 "$work/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$n"
  mkdir -p "$out"
  shots=yes
  autoplay=yes
  echo "halvik-demo: no display: $game runs under Xvfb $DISPLAY; screenshots go to $out/"
fi
if [ -n "${HALVIK_INPUT_SCRIPT:-}" ]; then
  echo "halvik-demo: $game plays from $HALVIK_INPUT_SCRIPT"
elif [ -n "$autoplay" ]; then
  if [ -e "$bin/scripts/$game.script" ]; then
    export HALVIK_INPUT_SCRIPT="$bin/scripts/$game.script"
    echo "halvik-demo: $game plays from $HALVIK_INPUT_SCRIPT"
  else
    echo "halvik-demo: no input script for $game; it plays by itself or waits"
  fi
fi

# The lobby's lines go to the terminal and to a file, where the guest's number is found.
: > "$work/lobby.out"  # there before tail looks for it
"$bin/lobby" --auto Demo --data "$work" >> "$work/lobby.out" 2>&1 &
lobby=$!
pids+=($lobby)
tail -n +1 -f --pid="$lobby" "$work/lobby.out" &
count=0
while kill -0 "$lobby" 2>/dev/null; do
  sleep 3
  find_guest
  if [ -n "$shots" ] && kill -0 "$lobby" 2>/dev/null; then
    count=$((count + 1))
    file=$(printf '%s/shot-%03d.png' "$out" "$count")
    "$bin/halvik-screenshot" "$file" ${HALVIK_DEMO_SHOT_WIDTH:-} 2>/dev/null && echo "halvik-demo: $file"
  fi
done
wait "$lobby"
