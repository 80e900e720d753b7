#!/usr/bin/env bash
# Moves a database file to an empty server database and back with `lumetra4 migrate`, times
# both moves and compares the file that went out with the file that came back.
# Usage: round-trip.sh FILE URL [BUILD_DIR]
#   FILE       a database file; it stays untouched, the moves start from a copy of it
#   URL        postgresql://user@host:port/database of an empty database
#   BUILD_DIR  where lumetra4 and CompareDatabases were built (default: build)
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "Usage: $(basename "$0") FILE URL [BUILD_DIR]" >&2
    exit 2
fi
file=$(realpath -- "$1")
url=$2
build=$(realpath -- "${3:-$(dirname "$0")/../../build}")

# lumetra4 moves the database of its home folder. Opening a database writes the test kinds'
# names in the program's language into it, so the moves start from a copy.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -- "$file" "$home/Lumetra4Desktop.db"
export LUMETRA4_HOME=$home
TIMEFORMAT='took %R s'

echo "$(basename "$file") to $url"
time "$build/cli/lumetra4" migrate --to-server "$url"
echo "back into a new file"
time "$build/cli/lumetra4" migrate --to-file "$home/back.db" --from-server "$url"
echo "the file that went out (A) and the file that came back (B)"
"$build/bench/db/CompareDatabases" "$home/Lumetra4Desktop.db" "$home/back.db"
