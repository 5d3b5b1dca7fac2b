#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for one test run, listening on a Unix socket
# only. Sourced by scripts/test.sh:
#   postgres_cluster_start   initdb in a temporary folder, start, export TILLORA_TEST_PG*
#   postgres_cluster_stop    stop the server and remove the folder (safe to call twice)
# The server runs as an unprivileged user: the caller when it is not root,
# otherwise the system user "postgres" (created by the package) or
# "tillora-pg" (created here when neither exists).

postgres_cluster_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$dir" ] || { echo "PostgreSQL server programs not found (package postgresql)" >&2; return 1; }
  echo "$dir"
}

postgres_cluster_user() {
  if [ "$(id -u)" -ne 0 ]; then
    id -un
  elif id -u postgres >/dev/null 2>&1; then
    echo postgres
  else
    id -u tillora-pg >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin tillora-pg
    echo tillora-pg
  fi
}

# Runs a command as the cluster's user.
postgres_cluster_as() {
  if [ "$(id -u)" -ne 0 ]; then
    "$@"
  else
    runuser -u "$POSTGRES_CLUSTER_USER" -- "$@"
  fi
}

postgres_cluster_start() {
  local bin
  bin=$(postgres_cluster_bin) || return 1
  POSTGRES_CLUSTER_USER=$(postgres_cluster_user)
  # In /tmp: the server's user must reach it, and socket paths must stay short.
  POSTGRES_CLUSTER_DIR=$(mktemp -d /tmp/tillora-pg.XXXXXX)
  mkdir -p "$POSTGRES_CLUSTER_DIR/socket"
  chown -R "$POSTGRES_CLUSTER_USER" "$POSTGRES_CLUSTER_DIR"
  chmod 755 "$POSTGRES_CLUSTER_DIR" "$POSTGRES_CLUSTER_DIR/socket"

  local role=tillora password
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  # The password reaches initdb through a file readable by the server's user only.
  (umask 077 && printf '%s\n' "$password" >"$POSTGRES_CLUSTER_DIR/pwfile")
  chown "$POSTGRES_CLUSTER_USER" "$POSTGRES_CLUSTER_DIR/pwfile"
  postgres_cluster_as "$bin/initdb" -D "$POSTGRES_CLUSTER_DIR/data" -U "$role" \
    --pwfile="$POSTGRES_CLUSTER_DIR/pwfile" --auth-local=scram-sha-256 --auth-host=reject \
    -E UTF8 --locale=C.UTF-8 >"$POSTGRES_CLUSTER_DIR/initdb.log" 2>&1 \
    || { cat "$POSTGRES_CLUSTER_DIR/initdb.log" >&2; return 1; }
  rm -f "$POSTGRES_CLUSTER_DIR/pwfile"

  # Throwaway data: no fsync; room for every test process of a parallel run.
  local port=5432
  postgres_cluster_as "$bin/pg_ctl" -D "$POSTGRES_CLUSTER_DIR/data" -l "$POSTGRES_CLUSTER_DIR/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$POSTGRES_CLUSTER_DIR/socket' -c port=$port \
        -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
    start >/dev/null \
    || { cat "$POSTGRES_CLUSTER_DIR/server.log" >&2; return 1; }

  export TILLORA_TEST_PGHOST="$POSTGRES_CLUSTER_DIR/socket"
  export TILLORA_TEST_PGPORT="$port"
  export TILLORA_TEST_PGUSER="$role"
  export TILLORA_TEST_PGPASSWORD="$password"
}

postgres_cluster_stop() {
  [ -n "${POSTGRES_CLUSTER_DIR:-}" ] && [ -d "$POSTGRES_CLUSTER_DIR" ] || return 0
  # Only a folder that postgres_cluster_start made is removed.
  case "$(realpath "$POSTGRES_CLUSTER_DIR")" in
    /tmp/tillora-pg.??????) ;;
    *) echo "postgres_cluster_stop: $POSTGRES_CLUSTER_DIR is no test cluster folder; left alone" >&2; return 1 ;;
  esac
  local bin
  bin=$(postgres_cluster_bin) || return 0
  if [ -f "$POSTGRES_CLUSTER_DIR/data/postmaster.pid" ]; then
    postgres_cluster_as "$bin/pg_ctl" -D "$POSTGRES_CLUSTER_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$POSTGRES_CLUSTER_DIR"
  POSTGRES_CLUSTER_DIR=
}
