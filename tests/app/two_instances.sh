#!/bin/sh
# Two games on one data folder: while the first runs, a second one says so and exits with code 3,
# and the first carries on unharmed.   Usage: two_instances.sh TRACTOR DATA_DIR
set -u
game=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir" || exit 1
fifo="$dir.commands"
rm -f "$fifo" && mkfifo "$fifo" || exit 1

# The first instance waits for commands on the FIFO, holding the folder meanwhile.
"$game" --headless --data-dir "$dir" --exec - < "$fifo" > "$dir.first" 2>&1 &
first=$!
exec 3> "$fifo"
# It answers commands only once it holds the folder. (Probing the lock with flock instead could
# take it for a moment just as the game tries, and turn the first instance away.)
echo "echo ready" >&3
tries=0
until grep -q "^ready$" "$dir.first" 2>/dev/null; do
  tries=$((tries + 1))
  [ $tries -gt 300 ] && { echo "the first instance never started:"; cat "$dir.first"; kill "$first"; exit 1; }
  sleep 0.1
done

"$game" --headless --data-dir "$dir" --exec - < /dev/null > "$dir.second" 2>&1
code=$?
echo "get MConstants CurrentLevelNumber" >&3
echo "quit" >&3
exec 3>&-
wait "$first"
firstCode=$?
rm -f "$fifo"

status=0
[ $code -eq 3 ] || { echo "the second instance exited with $code, not 3"; status=1; }
grep -q "another instance of the game is using the data folder $dir" "$dir.second" ||
  { echo "the second instance did not say why:"; cat "$dir.second"; status=1; }
[ $firstCode -eq 0 ] || { echo "the first instance failed ($firstCode):"; cat "$dir.first"; status=1; }
grep -q "^1$" "$dir.first" || { echo "the first instance did not answer:"; cat "$dir.first"; status=1; }
[ $status -eq 0 ] && echo "one instance per data folder"
exit $status
