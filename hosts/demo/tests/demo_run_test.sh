#!/usr/bin/env bash
# demo_run_test.sh BIN GAME: the headless demo of one game, once, briefly. It must write a
# screenshot after the game client is linked, stop on SIGINT (as Ctrl-C) telling the
# guest's score, and leave nothing it started running: no process holding a file of its
# work folder, nothing of its private database, no Xvfb of its display.
set -uo pipefail
bin=$1 game=$2
out=$(mktemp -d /tmp/halvik-demo-test.XXXXXX)
log=$out/demo.log
demo=""
fail() {
  echo "demo_run_test $game: $*" >&2
  # A failed run still ends what it started.
  [ -n "$demo" ] && kill -TERM "$demo" 2>/dev/null && wait "$demo" 2>/dev/null
  echo "---- demo output" >&2
  tail -n 40 "$log" >&2
  rm -rf "$out"
  exit 1
}
unset DISPLAY WAYLAND_DISPLAY HALVIK_INPUT_SCRIPT
# A process group of its own, as a terminal's foreground job: SIGINT is not ignored there,
# and Ctrl-C reaches the whole group.
set -m
HALVIK_DEMO_OUT=$out/shots "$bin/halvik-demo" --game "$game" > "$log" 2>&1 &
demo=$!
set +m

# The work folder and the display, as the demo tells them.
work="" display="" database=""
linked_at=""
shot=""
for _ in $(seq 1 900); do  # at most three minutes
  kill -0 "$demo" 2>/dev/null || fail "stopped by itself"
  [ -z "$work" ] && work=$(sed -n 's|^halvik-demo: gameserver on port .*its trace: \(.*\)/gameserver.log$|\1|p' "$log" | head -n 1)
  [ -z "$display" ] && display=$(sed -n 's/^halvik-demo: no display: .* runs under Xvfb \(:[0-9]*\);.*/\1/p' "$log" | head -n 1)
  [ -z "$database" ] && [ -n "$work" ] && database=$(sed -n 's/^database .*?host=//p' "$work/gameserver.out" 2>/dev/null)
  if [ -z "$linked_at" ] && grep -q "lobby: the game client is linked" "$log"; then
    linked_at=$(ls "$out/shots" 2>/dev/null | wc -l)
  fi
  if [ -n "$linked_at" ] && [ "$(ls "$out/shots" 2>/dev/null | wc -l)" -gt "$linked_at" ]; then
    shot=$(ls "$out/shots" | tail -n 1)
    break
  fi
  sleep 0.2
done
[ -n "$shot" ] || fail "no screenshot of the linked game"
[ -n "$work" ] && [ -n "$display" ] && [ -n "$database" ] || fail "no work folder, display or database told"
# A whole PNG (its signature and its end chunk).
sleep 1
head -c 8 "$out/shots/$shot" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" || fail "$shot is no PNG"
tail -c 8 "$out/shots/$shot" | od -An -tx1 | grep -q "49 45 4e 44" || fail "$shot is cut short"

xserver=$(tr -d ' \n' 2>/dev/null < "/tmp/.X${display#:}-lock")
kill -INT -- "-$demo"
for _ in $(seq 1 300); do kill -0 "$demo" 2>/dev/null || break; sleep 0.2; done
kill -0 "$demo" 2>/dev/null && fail "still running a minute after SIGINT"
wait "$demo"
demo=""
grep -q "^halvik-demo: guest [0-9]*'s score in the database: [0-9-]* at the start, [0-9-]* at the end$" "$log" ||
  fail "no score from the database when stopped"
grep -q "^halvik-demo: stopped$" "$log" || fail "did not say it stopped"

# What it started goes with it (a moment for the last to leave).
left=""
for _ in $(seq 1 50); do
  left=""
  for p in /proc/[0-9]*; do
    pid=${p#/proc/}
    [ "$pid" = "$$" ] && continue
    cmd=$(tr '\0' ' ' 2>/dev/null < "$p/cmdline") || continue
    if [[ "$cmd" == *"$database"* ]] || [[ "$cmd" == *"$work"* ]] ||
       [ -n "$(ls -l "$p/fd" 2>/dev/null | grep -F "$work/")" ]; then
      left="$left $pid:$cmd"
    fi
  done
  [ -z "$left" ] && break
  sleep 0.2
done
[ -z "$left" ] || fail "left running:$left"
[ -e "$work" ] && fail "left its work folder $work"
[ -e "$database" ] && fail "left its database folder $database"
# (Its display's number may be taken again by another X server at once: the server's own
# process is what must be gone.)
[ -n "$xserver" ] && kill -0 "$xserver" 2>/dev/null &&
  [[ "$(tr '\0' ' ' 2>/dev/null < "/proc/$xserver/cmdline")" == Xvfb* ]] && fail "left its X server $display"
echo "demo_run_test $game: $shot written, stopped cleanly"
rm -rf "$out"
exit 0
