#!/usr/bin/env bash
# The whole program on a virtual X display with a tray host, as a user runs it: installed into a
# folder of its own (`cmake --install`) and started from its desktop entry's command line. A
# reminder due in the next minute plays its sound, tries its send (the service is out of reach
# here) and puts the alert on screen, marked with the send error, while the program goes on
# running. The alert falls due while the close question from the tray menu is open, and is closed
# with a click all the same; the question stays and answers No.
#   desktop_firing.sh <build folder> <bell.mp3> [folder for screenshots]
# KELDRO_CMAKE names the cmake to install with.
set -euo pipefail

build=$(readlink -f "$1")
sound=$(readlink -f "$2")
shots=${3:-${KELDRO_SCREENSHOTS:-}}
limit=${KELDRO_DESKTOP_LIMIT:-90} # seconds a step may take on a busy machine (not a timing)

work=$(mktemp -d)
pids=()
cleanup() {
  local status=$?
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  sleep 0.3
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -9 "${pids[i]}" 2>/dev/null || true; done
  [ $status -eq 0 ] || { echo "--- program output"; cat "$work/program.log" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
waitfor() {
  local what=$1 seconds=$2; shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || fail "waited too long for: $what"
    sleep 0.2
  done
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
waitfor "the virtual display" "$limit" test -s "$work/display"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# A session bus of our own (no desktop around the test answers for the tray) and the tray host.
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true --transparent false \
  --tint 0x2c4a76 >"$work/trayer.log" 2>&1 &
pids+=($!)
waitfor "the tray host" "$limit" sh -c "xwininfo -root -tree | grep -q '\"panel\": (\"panel\" \"trayer\")'"
panel=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {print $1; exit}')

# The installed tree, and the command its desktop entry (and its autostart entry) run.
"${KELDRO_CMAKE:-cmake}" --install "$build" --prefix "$work/prefix" >"$work/install.log"
entry="$work/prefix/share/applications/keldro-reminder.desktop"
[ -f "$entry" ] || fail "no desktop entry installed"
command=$(sed -n 's/^Exec=//p' "$entry")
[ "$command" = "$work/prefix/bin/keldro-reminder" ] || fail "the desktop entry runs '$command'"
[ "$(sed -n 's/^Exec=//p' "$work/prefix/etc/xdg/autostart/keldro-reminder.desktop")" = "$command" ] ||
  fail "the autostart entry does not run the installed program"
[ -f "$work/prefix/share/icons/hicolor/scalable/apps/keldro-reminder.svg" ] || fail "no themed icon installed"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export KELDRO_DATA_DIR="$work/reminders"
# Nothing listens there: the send fails at once.
export KELDRO_WEB_HOST="127.0.0.1:9"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$KELDRO_DATA_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A one-time reminder for the next minute, in the form the wizard stores: "MM-D-YYYY h:mm AM".
# Late in a minute, the one after it, so that the program is surely up before it comes.
offset=60
[ "$(date +%-S)" -lt 45 ] || offset=120
due=$(date -d "@$(( $(date +%s) + offset ))" '+%m-%-d-%Y %-I:%M %p')
cat >"$KELDRO_DATA_DIR/Reminders.xml" <<XML
<?xml version="1.0" encoding="ISO-8859-1"?>
<Keldro><Reminders>
<Reminder><ReminderName>Team stand-up</ReminderName><ReminderMessage>Stand-up in the small meeting room: bring the release notes.</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>$due</ReminderTime><ReminderNotify>$sound;team@example.com;</ReminderNotify></Reminder>
<Reminder><ReminderName>Later</ReminderName><ReminderMessage>Not yet</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>01-1-2099 9:00 AM</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
</Reminders></Keldro>
XML
echo "-- reminder due at $due"

alert_window() { xwininfo -root -children | awk '/"Reminder Alert":/ {print $1; exit}'; }
alert_shown() { local w; w=$(alert_window); [ -n "$w" ] && xwininfo -id "$w" | grep -q 'Map State: IsViewable'; }
question_window() { xwininfo -root -children | awk '/"Keldro Reminder - Question":/ {print $1; exit}'; }
question_shown() { local w; w=$(question_window); [ -n "$w" ] && xwininfo -id "$w" | grep -q 'Map State: IsViewable'; }
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
icon_window() { xwininfo -tree -id "$panel" | awk '/ "KeldroReminder"\)/ {print $1; exit}'; }

$command >"$work/program.log" 2>&1 &
main_pid=$!
pids+=($main_pid)
waitfor "the bell docked in the tray" "$limit" sh -c "xwininfo -tree -id $panel | grep -q ' \"KeldroReminder\")'"
[ -z "$(alert_window)" ] || fail "an alert came before its minute"

# The tray menu's last item, "Close Keldro Reminder": its question waits for an answer.
read -r ix iy < <(origin "$(icon_window)")
xdotool mousemove $((ix + 11)) $((iy + 11)) sleep 0.3 click 3 sleep 0.5 key Up sleep 0.2 key Return
waitfor "the close question" "$limit" question_shown
question=$(question_window)

waitfor "the alert of the due reminder" $((offset + limit)) alert_shown
[ "$(date '+%m-%-d-%Y %-I:%M %p')" = "$due" ] || echo "note: the alert came in the minute after $due (a busy machine)"
alert=$(alert_window)
geometry=$(xwininfo -id "$alert" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "353x219" ] || fail "the alert is $geometry, not 353x219"
opacity=$(xprop -id "$alert" _NET_WM_WINDOW_OPACITY | awk '{printf "%d", $3 * 255 / 4294967295 + 0.5}')
[ "$opacity" = "220" ] || fail "the alert is $opacity/255 opaque, not 220/255"
[ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/alert.png"
kill -0 $main_pid || fail "the program ended"

# The alert is usable at once: its close button closes it while the question is still open.
question_shown || fail "the close question went away"
read -r ax ay < <(origin "$alert")
xdotool mousemove $((ax + 308)) $((ay + 196)) sleep 0.3 click 1
waitfor "the alert closed by its close button" "$limit" sh -c "! xwininfo -id $alert 2>/dev/null | grep -q IsViewable"
question_shown || fail "closing the alert closed the question"
read -r qx qy < <(origin "$question")
xdotool mousemove $((qx + 215)) $((qy + 99)) sleep 0.3 click 1 # No
waitfor "the question answered" "$limit" sh -c "! xwininfo -id $question 2>/dev/null | grep -q IsViewable"
sleep 1
kill -0 $main_pid || fail "the program ended after No"

# The sound and the failed send came before the alert; the program keeps running.
kill -TERM $main_pid
waitfor "the program to end" "$limit" sh -c "! kill -0 $main_pid"
set +e
wait $main_pid
status=$?
set -e
[ $status -eq 0 ] || fail "the program ended with status $status"
echo "PASS"
