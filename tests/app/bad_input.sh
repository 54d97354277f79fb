#!/bin/sh
# Hostile input to the executable: each case must end with its exit code and say why, never hang,
# crash or succeed by doing nothing.   Usage: bad_input.sh TRACTOR WORK_DIR
set -u
game=$1
work=$2
rm -rf "$work" && mkdir -p "$work/data" || exit 1
failures=0

# expect CODE TEXT ARGS...: the game run with ARGS exits with CODE and prints TEXT.
expect() {
  want=$1 text=$2
  shift 2
  timeout 60 "$game" "$@" > "$work/out" 2>&1
  code=$?
  if [ $code -ne "$want" ] || ! grep -qF -- "$text" "$work/out"; then
    echo "FAILED: tractor $* exited with $code (wanted $want) and said:"
    sed 's/^/    /' "$work/out" | head -20
    echo "    (wanted: $text)"
    failures=$((failures + 1))
  fi
}

data="--data-dir $work/data"

# --exec: a device grew to 6 GB, a folder ran nothing and exited 0; an oversize script is refused
# before it is read; a pipe is read line by line.
truncate -s 17M "$work/huge.txt"
printf 'autopilot on\n' > "$work/autopilot.txt"
printf 'echo still here\n' > "$work/fine.txt"
expect 2 "cannot run the script /dev/zero: it is not a regular file (it is a device)" --headless $data --exec /dev/zero
expect 2 "cannot run the script /: it is not a regular file (it is a folder)" --headless $data --exec /
expect 2 "it is larger than 16777216 bytes" --headless $data --exec "$work/huge.txt"
expect 2 "cannot run the script $work/missing.txt: No such file" --headless $data --exec "$work/missing.txt"
mkfifo "$work/pipe"
timeout 60 sh -c "printf 'echo from a pipe\\n' > '$work/pipe'" &
expect 0 "from a pipe" --headless $data --exec "$work/pipe"
wait

# --seed: a sign or a 25-digit number was taken as some other seed.
expect 2 "--seed takes a whole number from 0 to 18446744073709551615, got '-1'" --seed -1 --headless $data --exec "$work/fine.txt"
expect 2 "got '1234567890123456789012345'" --seed 1234567890123456789012345 --headless $data --exec "$work/fine.txt"
expect 0 "still here" --seed 18446744073709551615 --headless $data --exec "$work/fine.txt"

# The autopilot with no level in play said it was on.
expect 1 "autopilot: no level is in play (the scene UIScene has no player vehicle); start one with 'level N'" \
  --headless $data --exec "$work/autopilot.txt"

# A screenshot path made folders anywhere: now only inside the data folder.
printf 'screenshot %s/nowhere/deeper/shot.png 64x64\nscreenshot %s/data/shots/shot.png 64x64\n' "$work" "$work" \
  > "$work/shots.txt"
export SDL_VIDEODRIVER=offscreen
expect 1 "does not exist (folders are made only inside the data folder" \
  --headless $data --exec "$work/shots.txt"
[ -e "$work/nowhere" ] && { echo "FAILED: the screenshot made a folder outside the data folder"; failures=$((failures + 1)); }
[ -f "$work/data/shots/shot.png" ] || { echo "FAILED: no screenshot inside the data folder"; failures=$((failures + 1)); }

# A screenshot turned a FIFO (and, as root, /dev/full) into a PNG and said it was written.
mkfifo "$work/data/shot.fifo"
printf 'screenshot %s/data/shot.fifo 64x64\n' "$work" > "$work/fifo_shot.txt"
expect 1 "screenshot: cannot replace $work/data/shot.fifo: it is a FIFO" --headless $data --exec "$work/fifo_shot.txt"
[ -p "$work/data/shot.fifo" ] || { echo "FAILED: the FIFO was replaced"; failures=$((failures + 1)); }

# --screenshot headless, or without a display, exited 0 and wrote nothing: now it is drawn by the
# offscreen path, or refused with code 2 and the reason where that path does not work.
expect 0 "Screenshot written to $work/data/headless.png" --headless $data --frames 2 --screenshot "$work/data/headless.png"
[ "$(head -c 4 "$work/data/headless.png" | od -An -c | tr -d ' ')" = "211PNG" ] ||
  { echo "FAILED: --headless --screenshot wrote no PNG"; failures=$((failures + 1)); }
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$game" $data --frames 2 --screenshot "$work/data/nodisplay.png" > "$work/out" 2>&1
code=$?
if ! { [ $code -eq 0 ] && [ -s "$work/data/nodisplay.png" ]; } &&
  ! { [ $code -eq 2 ] && grep -qF "no screenshot written to $work/data/nodisplay.png:" "$work/out"; }; then
  echo "FAILED: --screenshot without a display exited with $code:"; sed 's/^/    /' "$work/out" | head -5
  failures=$((failures + 1))
fi
expect 2 "no screenshot written to $work/data/shot.fifo: cannot replace $work/data/shot.fifo: it is a FIFO" \
  --headless $data --frames 2 --screenshot "$work/data/shot.fifo"
expect 2 "--screenshot runs on its own, not with --exec or --demo" --headless $data --exec "$work/fine.txt" --screenshot x.png

# A scene to start in that is missing or broken: headless, the run ends with the reason; in a
# window the menu opens instead and names the problem (it was a window that closed at once).
mkdir -p "$work/content/scenes" && printf '{"objects": [' > "$work/content/scenes/Broken.json"
expect 1 "tractor: the scene Nope could not be loaded: " --headless $data --scene Nope
export TRACTOR_CONTENT_DIR="$work/content"
expect 1 "tractor: the scene Broken could not be loaded: " --headless $data --scene Broken
unset TRACTOR_CONTENT_DIR
grep -qF "Broken.json: not valid JSON" "$work/out" || { echo "FAILED: no reason for Broken"; failures=$((failures + 1)); }
expect 0 "tractor: the scene Nope could not be loaded: " $data --scene Nope --frames 2 --screenshot "$work/data/menu.png"
grep -qF "; the menu opens instead" "$work/out" && [ -s "$work/data/menu.png" ] ||
  { echo "FAILED: no menu instead of the scene Nope"; failures=$((failures + 1)); }

# FIFOs where the log and the event file go: the start hung in the log's open, and the event
# file blocked once a pipe's worth of events was written.
mkdir -p "$work/fifos" && mkfifo "$work/fifos/tractor.log" "$work/fifos/analytics.jsonl"
expect 0 "Analytics: cannot open $work/fifos/analytics.jsonl: it is a FIFO, not a regular file" \
  --headless --data-dir "$work/fifos" --exec "$work/fine.txt"
grep -qF "cannot open the log file $work/fifos/tractor.log: it is a FIFO, not a regular file" "$work/out" ||
  { echo "FAILED: the log's FIFO was not named"; failures=$((failures + 1)); }

[ $failures -eq 0 ] && echo "every bad input refused with its message"
exit $failures
