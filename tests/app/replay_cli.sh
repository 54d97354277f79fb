#!/bin/sh
# The replay check from the command line: a drive recorded and saved from the console plays
# again and verifies (exit 0); a copy with a changed outcome does not (exit 1, naming the
# difference); a file that cannot be played is refused with one line (exit 2).
#   Usage: replay_cli.sh TRACTOR WORK_DIR
set -u
game=$1
work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

cat > "$work/record.txt" <<'END'
level 2
frames 2
call #ReadyToGO StartGame
autopilot on 25
step 70
replay save REPLAY
END
sed -i "s#REPLAY#$work/drive.replay#" "$work/record.txt"
timeout 120 "$game" --headless --data-dir "$work/data1" --exec "$work/record.txt" > "$work/record.out" 2>&1 ||
  fail "recording: $(cat "$work/record.out")"

timeout 120 "$game" --headless --data-dir "$work/data2" --replay "$work/drive.replay" --verify > "$work/ok.out" 2>&1
code=$?
[ $code -eq 0 ] || fail "the replay did not verify (exit $code): $(cat "$work/ok.out")"
grep -q "^Outcome: won$" "$work/ok.out" || fail "no outcome line: $(cat "$work/ok.out")"
grep -q "^Crates: 10$" "$work/ok.out" || fail "no crates line: $(cat "$work/ok.out")"
grep -qE "^Poses: [0-9a-f]{16}$" "$work/ok.out" || fail "no poses line: $(cat "$work/ok.out")"
grep -q "^Verify: the replay did what the recording did" "$work/ok.out" || fail "no verdict: $(cat "$work/ok.out")"

# A recording that claims another end (its JSON header edited inside the compressed body, the
# length and checksum of the preamble made to match again): the replay does not do what it says.
python3 - "$work/drive.replay" "$work/edited.replay" <<'END'
import gzip, struct, sys
data = open(sys.argv[1], "rb").read()
body = gzip.decompress(data[24:])
n, shift, at = 0, 0, 0
while True:
    b = body[at]; at += 1
    n |= (b & 0x7F) << shift; shift += 7
    if b < 0x80: break
header = body[at:at + n].replace(b'"crates":10,"decidedStep"', b'"crates":9,"decidedStep"')
out = bytearray()
m = len(header)
while m >= 0x80:
    out.append((m & 0x7F) | 0x80); m >>= 7
out.append(m)
body = bytes(out) + header + body[at + n:]
packed = gzip.compress(body)
h = 0xcbf29ce484222325
for c in packed:
    h = ((h ^ c) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
open(sys.argv[2], "wb").write(data[:12] + struct.pack("<IQ", len(packed), h) + packed)
END
timeout 120 "$game" --headless --data-dir "$work/data3" --replay "$work/edited.replay" --verify > "$work/bad.out" 2>&1
code=$?
[ $code -eq 1 ] || fail "an edited recording verified (exit $code): $(cat "$work/bad.out")"
grep -q "crates were on the trolley at the end of the recording" "$work/bad.out" ||
  fail "the difference is not named: $(cat "$work/bad.out")"

# Cut short: refused, in one line on standard error, before anything plays.
head -c 2000 "$work/drive.replay" > "$work/cut.replay"
timeout 60 "$game" --headless --data-dir "$work/data4" --replay "$work/cut.replay" > "$work/cut.out" 2> "$work/cut.err"
code=$?
[ $code -eq 2 ] || fail "a truncated recording exited $code"
[ "$(wc -l < "$work/cut.err")" -eq 1 ] && grep -q "cannot be played: it is truncated" "$work/cut.err" ||
  fail "a truncated recording said: $(cat "$work/cut.err")"
[ -s "$work/cut.out" ] && fail "a truncated recording printed: $(cat "$work/cut.out")"

[ $failures -eq 0 ] && echo "replay command line: all cases passed"
exit $failures
