#!/usr/bin/env bash
# The program on a real X desktop: a virtual display (Xvfb), a tray host (trayer) and a
# notification daemon (dunst on its own session bus), all started here and stopped at the end.
#   desktop_test.sh <KeldroReminder> [folder for screenshots]
# Checks: the bell docks in the tray, the "loaded and running" balloon reaches the notification
# daemon, a double-click opens the information window first and the main window after it, later
# double-clicks open the main window directly, the close button hides it with the "still running"
# balloon, which replaces the first balloon at the daemon, a second copy shows its message and
# ends on Enter touching nothing, SIGTERM ends the program through its exit sequence, and so it
# does while start-up shows "Unable to load Reminders.".
set -euo pipefail

program=$(readlink -f "$1")
shots=${2:-${KELDRO_SCREENSHOTS:-}}
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../support/desktop.sh"
require_tools Xvfb trayer dunst dbus-launch xdotool xwininfo
desktop_on_failure() { echo "--- notifications"; cat "$work/notes.txt" 2>/dev/null || true; }

start_display

# A session bus of our own and the notification daemon on it, recording every notification.
start_session_bus
cat >"$work/record.sh" <<'SCRIPT'
#!/bin/sh
printf '%s|%s|%s|%s\n' "$1" "$2" "$3" "${DUNST_ID:-}" >> "$(dirname "$0")/notes.txt"
SCRIPT
chmod +x "$work/record.sh"
cat >"$work/dunstrc" <<RC
[global]
    font = DejaVu Sans 9
[keldro]
    appname = "Keldro Reminder"
    script = $work/record.sh
RC
start_dunst "$work/dunstrc"

# The tray host.
start_trayer

# The program's own settings and reminders, apart from everything else.
isolate_folders
cat >"$KELDRO_DATA_DIR/Reminders.xml" <<'XML'
<?xml version="1.0" encoding="ISO-8859-1"?>
<Keldro><Reminders>
<Reminder><ReminderName>Dentist</ReminderName><ReminderMessage>Call the dentist about Friday's appointment</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>03-5-2027 9:30 AM</ReminderTime><ReminderNotify>/home/me/Sounds/bell.mp3;me@example.com;</ReminderNotify></Reminder>
<Reminder><ReminderName>Gym</ReminderName><ReminderMessage>Leg day</ReminderMessage><ReminderType>3</ReminderType><ReminderTime>03-9-2026 6:15 AM</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
<Reminder><ReminderName>Pay the rent</ReminderName><ReminderMessage>Transfer to the landlord</ReminderMessage><ReminderType>4</ReminderType><ReminderTime>03-1-2026 9:00 AM</ReminderTime><ReminderNotify>5551234@sms.example.net;</ReminderNotify></Reminder>
</Reminders></Keldro>
XML

notified() { grep -qF "$1" "$work/notes.txt" 2>/dev/null; }
balloon_id() { awk -F'|' -v title="$1" '$2 == title {print $NF}' "$work/notes.txt" | tail -1; }

step "start"
launch program.log "$program"
main_pid=$launched
waitfor "the bell docked in the tray" docked
waitfor "the loaded balloon at the notification daemon" notified "Keldro Reminder|Keldro Reminder is loaded...|Keldro Reminder is loaded and running.  To view, create, or edit reminders double click the bell icon or right click to access the menu."
main=$(top_window "Keldro Reminders")
[ -n "$main" ] || fail "no main window"
unmapped "$main" || fail "the main window is not hidden after start-up"
[ "$(setting ReminderHwnd)" = "$((main))" ] || fail "ReminderHwnd is '$(setting ReminderHwnd)', the window is $((main))"
shot tray

step "first double-click: the information window, then the main window"
double_click_icon
waitfor "the information window" has_top_window "Keldro Reminder Info"
info=$(top_window "Keldro Reminder Info")
waitfor "the information window on screen" viewable "$info"
unmapped "$main" || fail "the main window came before the information window was closed"
shot info
read -r ix iy < <(origin "$info")
click_at $((ix + 367)) $((iy + 242)) # its close button
waitfor "the main window after the information window" viewable "$main"
[ "$(setting ShowInfo)" = "False" ] || fail "ShowInfo is '$(setting ShowInfo)' after the close button"
read -r mx my < <(origin "$main")
click_at $((mx + 60)) $((my + 52)) # the first reminder: its details show
xdotool mousemove 5 5
sleep 0.5
shot main

step "close button hides, with the still-running balloon"
click_at $((mx + 378)) $((my + 347))
waitfor "the main window hidden" unmapped "$main"
waitfor "the still-running balloon" notified "Keldro Reminder is still running..."
# One balloon at a time: the second took the place of the first.
loaded_id=$(balloon_id "Keldro Reminder is loaded...")
[ -n "$loaded_id" ] || fail "the daemon gave the loaded balloon no id"
[ "$(balloon_id "Keldro Reminder is still running...")" = "$loaded_id" ] ||
  fail "the still-running balloon came beside the loaded one instead of replacing it"

step "later double-clicks open the main window directly"
double_click_icon
waitfor "the main window" viewable "$main"
[ -z "$(top_window "Keldro Reminder Info")" ] || fail "the information window came again"

step "a second copy says so and ends on Enter, touching nothing"
registry_before=$(md5sum "$registry")
launch program2.log "$program"
second_pid=$launched
waitfor "the second copy's message" box_exists
box=$(box_window)
waitfor "the message on screen" viewable "$box"
grep -qF "There is another instance of the Keldro Reminder running, please check in your system tray for the bell icon." "$work/program2.log" || fail "the second copy did not give the message"
shot another
read -r bx by < <(origin "$box")
xdotool mousemove $((bx + 60)) $((by + 60)) sleep 0.2 key Return
waitfor "the second copy to end" ended $second_pid
wait $second_pid || fail "the second copy ended with status $?"
[ "$(md5sum "$registry")" = "$registry_before" ] || fail "the second copy changed the settings"
kill -0 $main_pid || fail "the first copy is gone"
docked || fail "the bell left the tray"

step "asked to stop: the exit sequence"
kill -TERM $main_pid
ends_cleanly $main_pid "the program"
[ "$(setting ReminderHwnd)" = " " ] || fail "ReminderHwnd is '$(setting ReminderHwnd)' after the exit sequence"
! docked || fail "the bell is still in the tray"

step "asked to stop while start-up shows \"Unable to load Reminders.\""
printf '<?xml version="1.0"?><Keldro><Reminders><Reminder><Remin' >"$KELDRO_DATA_DIR/Reminders.xml"
launch program3.log "$program"
third_pid=$launched
waitfor "the start-up message" box_exists
box=$(box_window)
waitfor "the message on screen" viewable "$box"
shot unable-to-load
kill -TERM $third_pid
ends_cleanly $third_pid "the copy showing the message"
[ "$(setting ReminderHwnd)" = " " ] || fail "ReminderHwnd is '$(setting ReminderHwnd)' after the exit sequence"
! docked || fail "the bell is still in the tray"
echo "PASS"
