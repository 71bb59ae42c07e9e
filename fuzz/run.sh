#!/usr/bin/env bash
# run.sh HARNESS CORPUS WORKDIR SECONDS [libFuzzer options...]
# Runs a harness on its seed corpus and then mutates it for SECONDS; new inputs and any
# crash land in WORKDIR, never in the seed corpus. options/<corpus name> beside this
# script adds options of that harness (one a line).
set -euo pipefail
harness=$1 corpus=$2 work=$3 seconds=$4
shift 4
options=()
own="$(dirname "$0")/options/$(basename "$corpus")"
[ -f "$own" ] && mapfile -t options <"$own"
mkdir -p "$work/new" "$work/crashes" "$corpus"
rm -f "$work/new"/*
exec "$harness" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=20000 -print_final_stats=1 \
  -artifact_prefix="$work/crashes/" "${options[@]}" "$@" "$work/new" "$corpus"
