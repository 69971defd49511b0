#!/usr/bin/env bash
# The whole program on a virtual X display with a tray host, as a user runs it: installed into a
# folder of its own (`cmake --install`) and started from its desktop entry's command line. A
# reminder due in the next minute plays its sound, tries its send (the service is out of reach
# here) and puts the alert on screen, marked with the send error, while the program goes on
# running. A second reminder of the same minute waits in line behind it and comes up, in a window
# of its own, when the first is closed. The alerts fall due while the close question from the tray
# menu is open, and are closed with a click all the same; the question stays and answers No.
# Network and sound support are loaded with the first send and sound, not at start-up.
#   desktop_firing.sh <build folder> <bell.mp3> [folder for screenshots]
# KELDRO_CMAKE names the cmake to install with.
set -euo pipefail

build=$(readlink -f "$1")
sound=$(readlink -f "$2")
shots=${3:-${KELDRO_SCREENSHOTS:-}}
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../support/desktop.sh"
require_tools Xvfb trayer dbus-launch xdotool xwininfo xprop

start_display
# A session bus of our own (no desktop around the test answers for the tray) and the tray host.
start_session_bus
start_trayer

# The installed tree, and the command its desktop entry (and its autostart entry) run.
"${KELDRO_CMAKE:-cmake}" --install "$build" --prefix "$work/prefix" >"$work/install.log"
entry="$work/prefix/share/applications/keldro-reminder.desktop"
[ -f "$entry" ] || fail "no desktop entry installed"
# The application entry takes the files it is given (%F, calendar files to import); the autostart
# entry runs the program alone.
[ "$(sed -n 's/^Exec=//p' "$entry")" = "$work/prefix/bin/keldro-reminder %F" ] ||
  fail "the desktop entry runs '$(sed -n 's/^Exec=//p' "$entry")'"
command="$work/prefix/bin/keldro-reminder"
[ "$(sed -n 's/^Exec=//p' "$work/prefix/etc/xdg/autostart/keldro-reminder.desktop")" = "$command" ] ||
  fail "the autostart entry does not run the installed program"
[ -f "$work/prefix/share/icons/hicolor/scalable/apps/keldro-reminder.svg" ] || fail "no themed icon installed"

isolate_folders
# Nothing listens there: the send fails at once.
export KELDRO_WEB_HOST="127.0.0.1:9"

# A one-time reminder for the next minute, in the form the wizard stores: "MM-D-YYYY h:mm AM".
# Late in a minute, the one after it, so that the program is surely up before it comes.
offset=60
[ "$(date +%-S)" -lt 45 ] || offset=120
due=$(date -d "@$(( $(date +%s) + offset ))" '+%m-%-d-%Y %-I:%M %p')
cat >"$KELDRO_DATA_DIR/Reminders.xml" <<XML
<?xml version="1.0" encoding="ISO-8859-1"?>
<Keldro><Reminders>
<Reminder><ReminderName>Team stand-up</ReminderName><ReminderMessage>Stand-up in the small meeting room: bring the release notes.</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>$due</ReminderTime><ReminderNotify>$sound;team@example.com;</ReminderNotify></Reminder>
<Reminder><ReminderName>Water the plants</ReminderName><ReminderMessage>The ones on the window sill.</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>$due</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
<Reminder><ReminderName>Later</ReminderName><ReminderMessage>Not yet</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>01-1-2099 9:00 AM</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
</Reminders></Keldro>
XML
echo "-- reminder due at $due"

# The alert window with this title that is on screen (a closed one may linger unmapped a moment).
shown_window() {
  local w
  for w in $(xwininfo -root -children | grep -F " \"$1\": (" | awk '{print $1}'); do
    viewable "$w" && { echo "$w"; return 0; }
  done
  return 1
}
opacity_of() { xprop -id "$1" _NET_WM_WINDOW_OPACITY | awk '{printf "%d", $3 * 255 / 4294967295 + 0.5}'; }
see_through() { [ "$(opacity_of "$1")" = "220" ]; }

launch program.log $command
main_pid=$launched
waitfor "the bell docked in the tray" docked
[ -z "$(top_window "Reminder Alert")" ] || fail "an alert came before its minute"
# Network and sound support come with the first send or sound, not with the start.
maps_hold() { grep -q "/$1" "/proc/$main_pid/maps"; }
for library in libKeldroOnline libQt6Network libQt6Multimedia; do
  ! maps_hold $library || fail "$library loaded at start-up"
done

# The tray menu's last item, "Close Keldro Reminder": its question waits for an answer.
read -r ix iy < <(origin "$(icon_window)")
xdotool mousemove $((ix + 11)) $((iy + 11)) sleep 0.3 click 3 sleep 0.5 key Up sleep 0.2 key Return
waitfor "the close question" shown "Keldro Reminder - Question"
question=$(top_window "Keldro Reminder - Question")

waitfor_within "the alert of the due reminder" $((offset + limit)) shown "Reminder Alert"
[ "$(date '+%m-%-d-%Y %-I:%M %p')" = "$due" ] || echo "note: the alert came in the minute after $due (a busy machine)"
alert=$(shown_window "Reminder Alert")
geometry=$(size "$alert")
[ "$geometry" = "353x219" ] || fail "the alert is $geometry, not 353x219"
opacity=$(opacity_of "$alert")
[ "$opacity" = "220" ] || fail "the alert is $opacity/255 opaque, not 220/255"
shot alert
kill -0 $main_pid || fail "the program ended"
# The sound and the send brought the installed network and sound support with them.
grep -q "$work/prefix/lib/keldro-reminder/libKeldroOnline" "/proc/$main_pid/maps" ||
  fail "the installed online library was not loaded for the sound and the send"
for library in libQt6Network libQt6Multimedia; do
  maps_hold $library || fail "$library not loaded for the sound and the send"
done

# The alert is usable at once: its close button closes it while the question is still open.
shown "Keldro Reminder - Question" || fail "the close question went away"
read -r ax ay < <(origin "$alert")
xdotool mousemove $((ax + 308)) $((ay + 196)) sleep 0.3 click 1
waitfor "the alert closed by its close button" not_viewable "$alert"
# The second reminder's alert was waiting: it comes up now, shown as the first was.
next_alert_up() { local w; w=$(shown_window "Reminder Alert") && [ "$w" != "$alert" ]; }
waitfor "the alert waiting in line" next_alert_up
next=$(shown_window "Reminder Alert")
[ "$(size "$next")" = "353x219" ] || fail "the next alert is $(size "$next"), not 353x219"
waitfor "the next alert see-through" see_through "$next"
shot alert-next
read -r ax ay < <(origin "$next")
xdotool mousemove $((ax + 308)) $((ay + 196)) sleep 0.3 click 1
waitfor "the next alert closed by its close button" not_viewable "$next"
sleep 1
! shown_window "Reminder Alert" >/dev/null || fail "an alert is still on screen after both were closed"
shown "Keldro Reminder - Question" || fail "closing the alerts closed the question"
read -r qx qy < <(origin "$question")
xdotool mousemove $((qx + 215)) $((qy + 99)) sleep 0.3 click 1 # No
waitfor "the question answered" not_viewable "$question"
sleep 1
kill -0 $main_pid || fail "the program ended after No"

# The sound and the failed send came before the alert; the program keeps running.
kill -TERM $main_pid
ends_cleanly $main_pid "the program"
echo "PASS"
