#!/usr/bin/env bash
# A private PostgreSQL 15 cluster for the test suite, in its own folder: the server variants of the
# tests read its address from DIR/url. It trusts every local connection, listens on 127.0.0.1 only
# and skips fsync, as nothing in it outlives the test run.
# Usage: test-server.sh start DIR | stop DIR
set -euo pipefail

if [ $# -ne 2 ] || { [ "$1" != start ] && [ "$1" != stop ]; }; then
    echo "Usage: $(basename "$0") start DIR | stop DIR" >&2
    exit 2
fi
action=$1
dir=$(realpath -m -- "$2")
if [ "$dir" = / ]; then
    echo "$(basename "$0"): refusing to use / as the server's folder" >&2
    exit 2
fi
# The server's user may not be allowed into the caller's working folder.
cd /

# PostgreSQL refuses to run as root; as root (CI runs the suite so) the server runs as the system
# user that Debian's postgresql package creates.
server_user=
[ "$(id -u)" -ne 0 ] || server_user=postgres

as_server_user() {
    if [ -n "$server_user" ]; then
        runuser -u "$server_user" -- "$@"
    else
        "$@"
    fi
}

postgres_bin() {
    local folder=/usr/lib/postgresql/15/bin
    if [ ! -x "$folder/initdb" ] && command -v pg_config > /dev/null; then
        folder=$(pg_config --bindir)
    fi
    if [ ! -x "$folder/initdb" ]; then
        echo "PostgreSQL's initdb was not found. Install the Debian package postgresql." >&2
        exit 1
    fi
    echo "$folder"
}

# Stops a server left running in the folder; quiet when there is none.
stop_running_server() {
    [ -f "$dir/data/postmaster.pid" ] || return 0
    local bin
    # Without PostgreSQL's programs no server can be running either.
    bin=$(postgres_bin 2> /dev/null) || return 0
    as_server_user "$bin/pg_ctl" stop -D "$dir/data" -m immediate -w > /dev/null 2>&1 || true
}

stop_server() {
    stop_running_server
    rm -rf "$dir"
}

start_failed() {
    echo "The test server did not start. $dir/server.log:" >&2
    cat "$dir/server.log" >&2
    stop_running_server
    exit 1
}

# A port in 20000-60000 that no socket of this machine uses yet.
random_free_port() {
    local port
    while true; do
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40001))
        # grep -q finds a match even when one of the files is missing (no IPv6).
        grep -qF "$(printf ':%04X ' "$port")" /proc/net/tcp /proc/net/tcp6 2> /dev/null \
            || { echo "$port"; return; }
    done
}

start_server() {
    # A folder from an earlier run, perhaps with its server still running, goes first.
    stop_server
    local bin
    bin=$(postgres_bin)
    mkdir -p "$dir"
    : > "$dir/server.log"
    if [ -n "$server_user" ]; then
        if ! id -u "$server_user" > /dev/null 2>&1; then
            echo "The user $server_user, who runs the server for root, does not exist." \
                "Install the Debian package postgresql." >&2
            exit 1
        fi
        chown -R "$server_user:" "$dir"
        if ! as_server_user test -w "$dir"; then
            echo "The user $server_user cannot reach $dir: every folder above it must be open" \
                "to other users." >&2
            exit 1
        fi
    fi

    local locale=C
    if grep -qix 'c\.utf-\?8' < <(locale -a 2> /dev/null); then
        locale=C.UTF-8
    fi
    as_server_user "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 \
        --locale="$locale" >> "$dir/server.log" 2>&1 || start_failed

    # A socket's path has at most 107 bytes: below a deeper folder the server listens on TCP
    # only, which is all the tests use.
    local sockets="$dir/socket"
    if [ "$(printf %s "$sockets/.s.PGSQL.65535" | wc -c)" -le 107 ]; then
        as_server_user mkdir "$sockets"
    else
        sockets=
    fi
    cat >> "$dir/data/postgresql.conf" << EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$sockets'
fsync = off
max_connections = 200
EOF

    local attempt port log_size
    for attempt in 1 2 3 4 5; do
        port=$(random_free_port)
        log_size=$(stat -c %s "$dir/server.log")
        # shellcheck disable=SC2094 # pg_ctl and the server only append to the log.
        if as_server_user "$bin/pg_ctl" start -D "$dir/data" -l "$dir/server.log" -o "-p $port" -w \
                >> "$dir/server.log" 2>&1; then
            echo "postgresql://postgres@127.0.0.1:$port/postgres" > "$dir/url"
            return 0
        fi
        # Another program may have taken the port since it was free; any other fault is final.
        grep -q 'could not bind' < <(tail -c "+$((log_size + 1))" "$dir/server.log") || break
        echo "Port $port was taken meanwhile (attempt $attempt); trying another." >&2
    done
    start_failed
}

case $action in
start) start_server ;;
stop) stop_server ;;
esac
