#!/usr/bin/env bash
# halvik-demo --rooms: every game's room on one database (halvik-rooms, beside this program).
# halvik-demo [--game NAME] [--autoplay]: a local platform and one game client playing
# through it. gameserver (a private PostgreSQL cluster, the game's module and robots) <->
# lobby --auto <-> the game client. Without a display the client runs under Xvfb, plays
# from its input script (scripts/<game>.script beside this program) and a screenshot is
# written to demo-out/ every few seconds. With a display the person plays; --autoplay
# plays the script there too. A script of one's own: HALVIK_INPUT_SCRIPT=FILE. Ctrl-C
# stops everything.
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
cleanup() {
  trap - INT TERM EXIT
  # Newest first, each gone before the next: the lobby ends its game before the display goes.
  for ((i=${#pids[@]}-1; i>=0; i--)); do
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

"$bin/gameserver" --room "$bin/rooms/$room" > "$work/gameserver.out" 2> "$work/gameserver.log" &
pids+=($!)
port=""
for _ in $(seq 1 600); do
  port=$(head -n 1 "$work/gameserver.out" 2>/dev/null)
  [ -n "$port" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "halvik-demo: gameserver did not start:" >&2
  tail -n 20 "$work/gameserver.log" >&2
  exit 1
fi
echo "halvik-demo: gameserver on port $port ($room); its trace: $work/gameserver.log"
"$bin/lobby" --set-server Demo "127.0.0.1:$port" --data "$work" || exit 1

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
shots=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
  # Its own session: Ctrl-C reaches it only through the cleanup, after the game.
  setsid Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
  pids+=($!)
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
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

"$bin/lobby" --auto Demo --data "$work" &
lobby=$!
pids+=($lobby)
count=0
while kill -0 "$lobby" 2>/dev/null; do
  sleep 3
  if [ -n "$shots" ] && kill -0 "$lobby" 2>/dev/null; then
    count=$((count + 1))
    file=$(printf '%s/shot-%03d.png' "$out" "$count")
    "$bin/halvik-screenshot" "$file" 2>/dev/null && echo "halvik-demo: $file"
  fi
done
wait "$lobby"
