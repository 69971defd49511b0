#!/usr/bin/env bash
# The whole program on a virtual X display while its clock jumps forward, as after a sleep of the
# computer: a reminder due in a minute that the jump skips comes up late, with its alert on screen.
# The program's clock is moved through libfaketime's time-stamp file; its timers keep real time.
#   desktop_late_alert.sh <KeldroReminder> [folder for screenshots]
set -euo pipefail

program=$(readlink -f "$1")
shots=${2:-${KELDRO_SCREENSHOTS:-}}
limit=${KELDRO_DESKTOP_LIMIT:-90} # seconds a step may take on a busy machine (not a timing)

faketime_lib=""
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  [ -e "$candidate" ] && { faketime_lib=$candidate; break; }
done
[ -n "$faketime_lib" ] || { echo "FAIL: libfaketime is not installed (scripts/install-deps.sh)"; exit 1; }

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
export KELDRO_WEB_HOST="127.0.0.1:9"
# No system bus of the machine: the jump is noticed by the next tick.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$KELDRO_DATA_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A one-time reminder twenty minutes ahead, in the form the wizard stores.
start=$(date +%s)
due_at=$(( (start / 60 + 20) * 60 ))
due=$(date -d "@$due_at" '+%m-%-d-%Y %-I:%M %p')
due_clock=$(date -d "@$due_at" '+%-I:%M %p')
cat >"$KELDRO_DATA_DIR/Reminders.xml" <<XML
<?xml version="1.0" encoding="ISO-8859-1"?>
<Keldro><Reminders>
<Reminder><ReminderName>Parcel pick-up</ReminderName><ReminderMessage>Collect the parcel at the post office before it closes.</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>$due</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
</Reminders></Keldro>
XML
echo "-- reminder due at $due"

alert_window() { xwininfo -root -children | awk '/"Reminder Alert":/ {print $1; exit}'; }
alert_shown() { local w; w=$(alert_window); [ -n "$w" ] && xwininfo -id "$w" | grep -q 'Map State: IsViewable'; }

echo "+0" >"$work/faketime"
LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$work/faketime" FAKETIME_NO_CACHE=1 \
  FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
  "$program" >"$work/program.log" 2>&1 &
main_pid=$!
pids+=($main_pid)
sleep 3
kill -0 $main_pid || fail "the program ended"
[ -z "$(alert_window)" ] || fail "an alert came before its minute"

# The computer "sleeps" past the reminder's minute: the program's clock jumps to three minutes after it.
echo "+$(( due_at + 180 - $(date +%s) ))" >"$work/faketime"
jumped=$SECONDS
waitfor "the late alert" $((60 + limit)) alert_shown
echo "-- the alert came $((SECONDS - jumped)) s after the jump (the next tick notices the gap)"
[ "$(date +%s)" -lt "$due_at" ] || fail "the reminder's minute came in real time; the test proves nothing"
[ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/late-alert.png"
kill -0 $main_pid || fail "the program ended"

kill -TERM $main_pid
waitfor "the program to end" "$limit" sh -c "! kill -0 $main_pid"
set +e
wait $main_pid
status=$?
set -e
[ $status -eq 0 ] || fail "the program ended with status $status"
echo "PASS (late alert for $due_clock)"
