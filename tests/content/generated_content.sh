#!/bin/sh
# The generated content is what its scripts write: scripts/make_town.py and make_mountain.py run
# on a copy of the tree, and every file they write must match the committed one (a hand edit of
# generated content would be lost at the next run).   Usage: generated_content.sh SOURCE_DIR WORK_DIR
set -u
src=$1
work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
cp -r "$src/scripts" "$src/content" "$work/" || exit 1
for script in make_town.py make_mountain.py; do
  python3 "$work/scripts/$script" > "$work/$script.log" 2>&1 || { cat "$work/$script.log"; echo "$script failed"; exit 1; }
done
if ! diff -r "$src/content" "$work/content" > "$work/diff.txt"; then
  head -40 "$work/diff.txt"
  echo "the committed content differs from what the scripts write: run them and commit the result"
  exit 1
fi
rm -rf "$work"
echo "generated content matches the scripts"
