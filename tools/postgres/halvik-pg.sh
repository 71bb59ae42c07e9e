#!/usr/bin/env bash
# halvik-pg: a platform database on this machine, in a private folder, on loopback, with
# PostgreSQL's own streaming replication for a hot standby.
#   halvik-pg primary DIR          a new cluster in DIR (made here, 0700): the database
#                                  "halvik" of the login role "halvik", a role "replicator"
#                                  for standbys; prints its port
#   halvik-pg standby PRIMARY DIR  a hot standby of the primary in folder PRIMARY: a
#                                  replication slot on the primary, pg_basebackup, streaming
#                                  from then on; prints its port
#   halvik-pg promote DIR          the standby becomes a primary (waits until it takes writes)
#   halvik-pg stop DIR             stops the server (the folder stays)
#   halvik-pg remove DIR           stops it and removes the folder
#   halvik-pg uri DIR [DIR...]     the address the rooms use: one host, or every host with
#                                  target_session_attrs=read-write so a client finds the primary
# DIR/uri holds the address with the password (0600); the passwords are made for the
# folder and never printed elsewhere. Run as root, the server runs as the user postgres.
set -euo pipefail

die() { echo "halvik-pg: $*" >&2; exit 1; }

bin=""
for candidate in /usr/lib/postgresql/*/bin; do
  [ -x "$candidate/initdb" ] && bin=$candidate
done
[ -n "$bin" ] || die "PostgreSQL's programs are not installed (postgresql)"

as_server() {
  if [ "$(id -u)" = 0 ]; then /usr/sbin/runuser -u postgres -- "$@"; else "$@"; fi
}
word() { head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20; }
free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  die "no free port"
}
make_folder() {
  local dir=$1
  [ ! -e "$dir" ] || [ -z "$(ls -A "$dir")" ] || die "$dir is not empty"
  mkdir -p "$dir"
  chmod 0700 "$dir"
  if [ "$(id -u)" = 0 ]; then
    chown postgres:postgres "$dir"
    /usr/sbin/runuser -u postgres -- test -w "$dir" || die "the user postgres cannot reach $dir (a folder above it is closed)"
  fi
  (cd "$dir" && pwd)
}
# Starts the server of DIR on a free port (a few tries: another program may take it first).
start_server() {
  local dir=$1 port
  for attempt in 1 2 3 4 5; do
    port=$(free_port)
    if as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
         -o "-c listen_addresses=127.0.0.1 -p $port -k $dir" start > "$dir/pg_ctl.log" 2>&1; then
      echo "$port" > "$dir/port"
      return 0
    fi
  done
  cat "$dir/pg_ctl.log" "$dir/server.log" >&2 || true
  die "the server of $dir did not start"
}
admin() {  # DIR SQL: as the superuser over the folder's socket
  as_server "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$1" -p "$(cat "$1/port")" -U postgres -d postgres -tAc "$2"
}
write_private() {  # FILE TEXT
  (umask 077 && printf '%s\n' "$2" > "$1")
  [ "$(id -u)" = 0 ] && chown postgres:postgres "$1"
  return 0
}

command=${1:-}
case "$command" in
  primary)
    [ $# -eq 2 ] || die "usage: halvik-pg primary DIR"
    dir=$(make_folder "$2")
    app=$(word) replication=$(word)
    write_private "$dir/superuser" "$(word)"
    as_server "$bin/initdb" -D "$dir/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
      --pwfile="$dir/superuser" -E UTF8 --locale=C.UTF-8 > "$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; die "initdb failed"; }
    rm -f "$dir/superuser"
    cat >> "$dir/data/postgresql.conf" <<CONF
# halvik: a primary that standbys can follow
wal_level = replica
max_wal_senders = 10
max_replication_slots = 10
hot_standby = on
max_connections = 200
CONF
    start_server "$dir"
    admin "$dir" "CREATE ROLE halvik LOGIN PASSWORD '$app'; CREATE ROLE replicator REPLICATION LOGIN PASSWORD '$replication'"
    admin "$dir" "CREATE DATABASE halvik OWNER halvik"
    write_private "$dir/passwords" "$app $replication"
    write_private "$dir/uri" "postgresql://halvik:$app@127.0.0.1:$(cat "$dir/port")/halvik"
    cat "$dir/port"
    ;;
  standby)
    [ $# -eq 3 ] || die "usage: halvik-pg standby PRIMARY DIR"
    primary=$(cd "$2" && pwd)
    [ -f "$primary/passwords" ] || die "$primary is not a primary made by halvik-pg"
    dir=$(make_folder "$3")
    read -r app replication < "$primary/passwords"
    slot="standby_$(basename "$dir" | tr -c 'a-zA-Z0-9_\n' '_' | tr 'A-Z' 'a-z')"
    admin "$primary" "SELECT 1 FROM pg_create_physical_replication_slot('$slot')" > /dev/null
    write_private "$dir/pgpass" "127.0.0.1:$(cat "$primary/port"):replication:replicator:$replication"
    PGPASSFILE="$dir/pgpass" as_server env PGPASSFILE="$dir/pgpass" "$bin/pg_basebackup" -h 127.0.0.1 \
      -p "$(cat "$primary/port")" -U replicator -D "$dir/data" -R -S "$slot" -X stream -c fast \
      > "$dir/basebackup.log" 2>&1 || { cat "$dir/basebackup.log" >&2; die "pg_basebackup failed"; }
    write_private "$dir/passwords" "$app $replication"
    start_server "$dir"
    write_private "$dir/uri" "postgresql://halvik:$app@127.0.0.1:$(cat "$dir/port")/halvik"
    cat "$dir/port"
    ;;
  promote)
    [ $# -eq 2 ] || die "usage: halvik-pg promote DIR"
    as_server "$bin/pg_ctl" -D "$2/data" -w -t 60 promote > /dev/null
    ;;
  stop)
    [ $# -eq 2 ] || die "usage: halvik-pg stop DIR"
    [ -d "$2/data" ] && as_server "$bin/pg_ctl" -D "$2/data" -m fast -w stop > /dev/null 2>&1 || true
    ;;
  remove)
    [ $# -eq 2 ] || die "usage: halvik-pg remove DIR"
    [ -d "$2/data" ] && as_server "$bin/pg_ctl" -D "$2/data" -m immediate -w stop > /dev/null 2>&1 || true
    rm -rf "$2"
    ;;
  uri)
    [ $# -ge 2 ] || die "usage: halvik-pg uri DIR [DIR...]"
    read -r app _ < "$2/passwords"
    hosts=""
    for d in "${@:2}"; do hosts="$hosts${hosts:+,}127.0.0.1:$(cat "$d/port")"; done
    if [ $# -eq 2 ]; then echo "postgresql://halvik:$app@$hosts/halvik"
    else echo "postgresql://halvik:$app@$hosts/halvik?target_session_attrs=read-write"; fi
    ;;
  *)
    die "usage: halvik-pg primary DIR | standby PRIMARY DIR | promote DIR | stop DIR | remove DIR | uri DIR..."
    ;;
esac
