#!/bin/sh
# A data folder the game cannot write (no folder, a read-only disk, no permission): the game
# starts, plays on the progress it can read, says once that nothing will be saved (in the log and
# in the menu's pop-up), and leaves the folder as it was.   Usage: unwritable_data.sh TRACTOR WORK_DIR
set -u
game=$1
work=$2
rm -rf "$work" && mkdir -p "$work/data" || exit 1
chmod 755 "$work" "$work/data"
data=$work/data
failures=0

printf 'set #PlayerDataController playerData.PlayerGold 4321\ncall #PlayerDataController Save\n' > "$work/seed.txt"
printf '%s\n' 'get #MainMenuManager currentSubMenu' 'get UI/SaveProblem/Card/Text Text.text' \
  'get #PlayerDataController playerData.PlayerGold' 'set #PlayerDataController playerData.PlayerGold 7' \
  'call #PlayerDataController Save' 'call #MainMenuManager handleBackMenu' 'call #MainMenuManager handleBackMenu' \
  'call #MainMenuManager handleBackMenu' 'get UI/ExitMenu/Card/Text Text.text' 'level 1' 'step 2' 'echo played' \
  > "$work/play.txt"
chmod 644 "$work"/*.txt
SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$data" --exec "$work/seed.txt" > /dev/null 2>&1 || exit 1
chmod -R a+rX "$data"

state() { ls -la --time-style=full-iso "$1" 2>&1; cat "$1"/* 2>/dev/null | md5sum; }

# check NAME DATA_DIR GOLD [PREFIX...]: the game run on DATA_DIR (through PREFIX) plays, shows
# GOLD, says once that nothing is saved, in the log, in the menu's first pop-up and in the quit
# pop-up, and changes nothing in the folder.
check() {
  name=$1 dir=$2 gold=$3
  shift 3
  before=$(state "$dir")
  SDL_AUDIODRIVER=dummy timeout 120 "$@" "$game" --headless --data-dir "$dir" --exec "$work/play.txt" \
    > "$work/out" 2>&1
  code=$?
  said=$(grep -c "^warning: .*the game plays, but nothing will be saved" "$work/out")
  if [ $code -ne 0 ] || [ "$said" -ne 1 ] || ! grep -qx "$gold" "$work/out" || ! grep -qx played "$work/out" ||
    ! grep -qx '"SAVE_PROBLEM"' "$work/out" || ! grep -q '^"The data folder .*nothing will be saved\.' "$work/out" ||
    ! grep -qx '"Do you really want to quit? This run could not save your progress."' "$work/out" ||
    [ "$(state "$dir")" != "$before" ]; then
    echo "FAILED: $name (exit $code, said $said times):"
    sed 's/^/    /' "$work/out" | head -20
    failures=$((failures + 1))
  fi
}

# No folder: a file stands where a folder of the path should be.
: > "$work/plain"
check "not a folder" "$work/plain/data" 500

# A read-only disk: the folder mounted read-only in a mount namespace of the test's own.
if [ "$(id -u)" -eq 0 ]; then ns="unshare -m"; else ns="unshare -rm"; fi
if $ns true 2> /dev/null; then
  check "read-only disk" "$data" 4321 $ns sh -c \
    'mount --bind "$0" "$0" && mount -o remount,ro,bind "$0" "$0" && exec "$@"' "$data"
else
  echo "read-only disk: skipped (no mount namespace here)"
fi

# No permission to write: as nobody for root, whom permissions do not stop.
if [ "$(id -u)" -eq 0 ]; then
  check "no permission" "$data" 4321 setpriv --reuid=65534 --regid=65534 --clear-groups
else
  chmod 555 "$data"
  check "no permission" "$data" 4321
  chmod 755 "$data"
fi

[ $failures -eq 0 ] && echo "an unwritable data folder plays and keeps what it holds"
exit $failures
