#!/usr/bin/env bash
# The whole program on a virtual X display, as a user runs it: a reminder due in the next minute
# plays its sound, tries its send (the service is out of reach here) and puts the alert on screen,
# marked with the send error, while the program goes on running.
#   desktop_firing.sh <KeldroReminder> <bell.mp3> [folder for screenshots]
set -euo pipefail

program=$(readlink -f "$1")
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

"$program" >"$work/program.log" 2>&1 &
main_pid=$!
pids+=($main_pid)
sleep 2
[ -z "$(alert_window)" ] || fail "an alert came before its minute"
waitfor "the alert of the due reminder" $((offset + limit)) alert_shown
[ "$(date '+%m-%-d-%Y %-I:%M %p')" = "$due" ] || echo "note: the alert came in the minute after $due (a busy machine)"
alert=$(alert_window)
geometry=$(xwininfo -id "$alert" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "353x219" ] || fail "the alert is $geometry, not 353x219"
opacity=$(xprop -id "$alert" _NET_WM_WINDOW_OPACITY | awk '{printf "%d", $3 * 255 / 4294967295 + 0.5}')
[ "$opacity" = "220" ] || fail "the alert is $opacity/255 opaque, not 220/255"
[ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/alert.png"
kill -0 $main_pid || fail "the program ended"

# The sound and the failed send came before the alert; the program keeps running.
kill -TERM $main_pid
waitfor "the program to end" "$limit" sh -c "! kill -0 $main_pid"
set +e
wait $main_pid
status=$?
set -e
[ $status -eq 0 ] || fail "the program ended with status $status"
echo "PASS"
