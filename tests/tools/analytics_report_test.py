#!/usr/bin/python3
"""tools/analytics_report on two players: one's own event file (a line of an older build without
an id, a line torn by a crash) and a collector's dump (batches and single tracking events, with
the copies at-least-once delivery brings). The figures must count every event once.

    analytics_report_test.py TOOL
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

tool = sys.argv[1]
work = tempfile.mkdtemp(prefix="analytics_report_")


def local(name, params, i):
    line = {"time": "2024-05-01T12:00:%02d.000Z" % i, "session": "s1", "name": name, "params": params}
    if i:  # the first line is an older build's, without an id
        line["id"] = "00000000-0000-4000-8000-%012d" % i
    return json.dumps(line)


mine = [
    ("level_start", {"level_index": "1"}), ("level_fail", {"level_index": "1", "reason": "Time Over!", "seconds": "90"}),
    ("level_start", {"level_index": "1"}), ("level_complete", {"level_index": "1", "seconds": "70"}),
    ("level_start", {"level_index": "2"}), ("level_complete", {"level_index": "2", "seconds": "100"}),
    ("ChangeController", {"ControllerType": "Buttons"}), ("ChangeController", {"ControllerType": "Tilt"}),
    ("Ads_Analysis", {"1.0.0": "ADMOB_STATIC"}),
]
with open(os.path.join(work, "analytics.jsonl"), "w") as f:
    for i, (name, params) in enumerate(mine):
        f.write(local(name, params, i) + "\n")
    f.write('{"time":"2024-05-01T1\n')  # torn


def track(i, name, params):
    return {"type": "track", "event": name, "properties": params, "timestamp": "2024-05-02T10:00:%02d.000Z" % i,
            "messageId": "m-%d" % i, "anonymousId": "install-2", "context": {"sessionId": "s2"}}


theirs = [
    track(1, "level_start", {"level_index": "1"}), track(2, "level_complete", {"level_index": "1", "seconds": "80"}),
    track(3, "level_start_m", {"level_index": "1"}),
    track(4, "level_fail_m", {"level_index": "1", "reason": "You Crashed!", "seconds": "20"}),
    track(5, "ChangeController", {"ControllerType": "Steering"}), track(6, "ChangeQuality", {"Quality": "High"}),
    track(7, "Ads_Analysis", {"1.0.0": "ADMOB_STATIC"}), track(8, "Ads_Analysis", {"1.0.0": "NO_REWARD"}),
]
with open(os.path.join(work, "dump.jsonl"), "w") as f:
    f.write(json.dumps({"batch": theirs[:4], "sentAt": "x"}) + "\n")
    f.write(json.dumps({"batch": theirs[2:6], "sentAt": "x"}) + "\n")  # two sent again
    for t in theirs[5:] + theirs[7:]:  # two more sent again
        f.write(json.dumps(t) + "\n")

html, figures = os.path.join(work, "report.html"), os.path.join(work, "figures.json")
subprocess.run([tool, "-o", html, "--figures", figures, os.path.join(work, "analytics.jsonl"),
                os.path.join(work, "dump.jsonl")], check=True)
got = json.load(open(figures))
town = got["modes"]["Town levels"]["funnel"]
mountain = got["modes"]["Mountain levels"]["funnel"]
failures = []
checks = 0


def check(what, value, expected):
    global checks
    checks += 1
    if value != expected:
        failures.append("%s: %r, expected %r" % (what, value, expected))


check("events", got["events"], len(mine) + len(theirs))
check("copies", got["copies"], 4)
check("players", got["players"], 2)
check("town 1", {k: town["1"][k] for k in ("starts", "completes", "fails", "players")},
      {"starts": 3, "completes": 2, "fails": 1, "players": 2})
check("town 1 median", town["1"]["median seconds (won)"], 75.0)
check("town 2", (town["2"]["starts"], town["2"]["players"], town["2"]["median seconds (won)"]), (1, 1, 100.0))
check("drop-off town 1 to 2", town["1"]["drop-off to next"], 50.0)
check("town fails by reason", got["modes"]["Town levels"]["fails by reason"], {"1": {"Time Over!": 1}})
check("mountain 1", (mountain["1"]["starts"], mountain["1"]["fails"]), (1, 1))
check("mountain fails by reason", got["modes"]["Mountain levels"]["fails by reason"], {"1": {"You Crashed!": 1}})
check("ads", got["ads"], {"ADMOB_STATIC": 2, "NO_REWARD": 1})
check("controls, the last per player", got["controls"], {"Tilt": 1, "Steering": 1})
check("quality", got["quality"], {"High": 1})
page = open(html).read()
check("plots on the page", page.count("data:image/png;base64,") >= 4, True)

# A file that is missing is a clear message, not a trace.
r = subprocess.run([tool, "-o", html, os.path.join(work, "missing.jsonl")], capture_output=True, text=True)
check("missing file", (r.returncode != 0, "cannot read" in r.stderr, "Traceback" in r.stderr), (True, True, False))

shutil.rmtree(work)
for f in failures:
    print("FAILED " + f)
print("%d passed, %d failed" % (checks - len(failures), len(failures)))
sys.exit(1 if failures else 0)
