#!/usr/bin/env bash
# A reminder made through the wizard on a real X desktop (virtual display, tray host, notification
# daemon, all started here and stopped at the end), then watched as it fires.
#   desktop_wizard.sh <KeldroReminder> [folder for screenshots]
# The main window's create button opens the wizard; the name and message are typed, the time of
# the next minute is typed with a leading zero ("09:05", stored as "9:05"), an e-mail address is
# chosen, and Finish files the reminder in the file. The alert comes in that minute.
set -euo pipefail

program=$(readlink -f "$1")
shots=${2:-${KELDRO_SCREENSHOTS:-}}
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../support/desktop.sh"
require_tools Xvfb trayer dunst dbus-launch xdotool xwininfo
desktop_on_failure() { echo "--- reminders"; cat "$KELDRO_DATA_DIR/Reminders.xml" 2>/dev/null || true; }

start_display
start_session_bus
printf '[global]\n    font = DejaVu Sans 9\n' >"$work/dunstrc"
start_dunst "$work/dunstrc"
start_trayer

isolate_folders
# Sends fail at once: nothing listens there.
export KELDRO_WEB_HOST="127.0.0.1:9"
reminders="$KELDRO_DATA_DIR/Reminders.xml"
cat >"$reminders" <<'XML'
<?xml version="1.0" encoding="ISO-8859-1"?>
<Keldro><Reminders>
<Reminder><ReminderName>Later</ReminderName><ReminderMessage>Not yet</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>01-1-2099 9:00 AM</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
</Reminders></Keldro>
XML

step "start and open the main window"
launch program.log "$program"
main_pid=$launched
waitfor "the bell docked in the tray" docked
double_click_icon
waitfor "the information window" has_top_window "Keldro Reminder Info"
info=$(top_window "Keldro Reminder Info")
waitfor "the information window on screen" viewable "$info"
read -r ix iy < <(origin "$info")
click_at $((ix + 367)) $((iy + 242))
main=$(top_window "Keldro Reminders")
waitfor "the main window" viewable "$main"
read -r mx my < <(origin "$main")

step "create: the wizard"
click_at $((mx + 21)) $((my + 20))
waitfor "the wizard" has_top_window "Reminder Wizard"
wizard=$(top_window "Reminder Wizard")
waitfor "the wizard on screen" viewable "$wizard"
read -r wx wy < <(origin "$wizard")
next() { click_at $((wx + 364)) $((wy + 361)); sleep 0.5; }
sleep 0.5
xdotool type --delay 30 "Stand-up"
xdotool key Tab
xdotool type --delay 20 "Bring the release notes."
sleep 0.3
shot wizard-page0

step "the schedule: one time, today, the next minute"
next
offset=60
[ "$(date +%-S)" -lt 40 ] || offset=120
at=$(( $(date +%s) + offset ))
typed=$(date -d "@$at" '+%I:%M')      # with a leading zero: the wizard stores it without
half=$(date -d "@$at" '+%p')
due=$(date -d "@$at" '+%m-%-d-%Y %-I:%M %p')
click_at $((wx + 49)) $((wy + 229))
xdotool key ctrl+a
xdotool type --delay 30 "$typed"
xdotool key Tab "${half:0:1}"
sleep 0.3
shot wizard-page1

step "the notifications: an e-mail address"
next
click_at $((wx + 24)) $((wy + 144))
click_at $((wx + 200)) $((wy + 167))
xdotool key ctrl+a
xdotool type --delay 20 "team@example.com"
sleep 0.3
shot wizard-page2

step "finish: filed and saved as $due"
next
waitfor "the wizard to close" gone "Reminder Wizard"
waitfor "the reminder in the file" grep -qF "<ReminderName>Stand-up</ReminderName>" "$reminders"
grep -qF "<ReminderTime>$due</ReminderTime>" "$reminders" || fail "the time is not stored as $due"
grep -qF "<ReminderNotify>team@example.com;</ReminderNotify>" "$reminders" || fail "the e-mail address is not stored"
grep -qF "<ReminderName>Later</ReminderName>" "$reminders" || fail "the other reminder was lost"
sleep 0.3
shot main-with-new

step "it fires"
waitfor_within "the alert of the new reminder" $((offset + limit)) shown "Reminder Alert"
shot alert
kill -0 $main_pid || fail "the program ended"

kill -TERM $main_pid
ends_cleanly $main_pid "the program"
echo "PASS"
