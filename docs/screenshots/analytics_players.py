#!/usr/bin/env python3
"""Console scripts of three players for the analytics report's picture (analytics_report.png):
"town" and "mountain" play every level of their series from the menus with the autopilot (as the
all-levels test does), "losses" runs out of time once and gives up five times. Each first points
the connectivity probe at a page on 127.0.0.1, so the house ads run, and chooses its steering.

    python3 docs/screenshots/analytics_players.py town > /tmp/town.txt
"""
import sys


def level(mode, n):
    return (f"call #MainMenuManager StartMenuDrive\ncall #ModeSelectionMenu SelectMode {mode}\nstep 1.2\n"
            f"call UI/LevelSelectMenu/Board/Grid/Level{n} Button.click\nframes 3\n"
            "call #MainMenuManager openGameModesMenu\nstep 1\nframes 2\ncall #ReadyToGO StartGame\n")


def back_to_menu():
    return "status\ncall #GameOverMenuManager Continue\nstep 5\nframes 3\n"


def start(control):
    return ('frames 30\nset #InternetCheck probeUrl "http://127.0.0.1:8765/"\n'
            "call #InternetCheck CheckInternetAvailablity\nframes 600\n"
            "set #PlayerDataController playerData.LastUnlockedLevel 15\n"
            "set #PlayerDataController playerData.LastUnlockedMountainLevel 15\n"
            f"call #MainMenuManager openSettings\nframes 2\ncall #SettingMenuManger ChangeController {control}\n"
            "call #SettingMenuManger ToggleQuality\nstep 2\ncall #MainMenuManager CloseSubMenu\nframes 2\n")


who = sys.argv[1] if len(sys.argv) > 1 else ""
if who == "town":
    out = start(0) + "".join(level(2, n) + "autopilot on\nstep 260\n" + back_to_menu() for n in range(1, 16))
elif who == "mountain":
    out = start(2) + "".join(level(3, n) + "autopilot on\nstep 420\n" + back_to_menu() for n in range(1, 16))
elif who == "losses":
    # Out of time: the revive offered (a rewarded ad) is declined.
    out = start(1) + level(2, 2) + "step 400\ncall #HudMenuManager GameOverByNoRevive\nstep 3\n" + back_to_menu()
    out += "".join(level(2, n) + "autopilot on\nstep 12\ncall #HudMenuManager GiveUp\nstep 3\n" + back_to_menu()
                   for n in (1, 3, 4, 1))
    out += "".join(level(3, n) + "step 20\ncall #HudMenuManager GiveUp\nstep 3\n" + back_to_menu() for n in (1, 2))
else:
    sys.exit("usage: analytics_players.py town|mountain|losses")
print(out, end="")
