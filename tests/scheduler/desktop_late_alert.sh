#!/usr/bin/env bash
# The whole program on a virtual X display while its clock jumps forward, as after a sleep of the
# computer: a reminder due in a minute that the jump skips comes up late, with its alert on screen.
# The program's clock is moved through libfaketime's time-stamp file; its timers keep real time.
#   desktop_late_alert.sh tick|wake <KeldroReminder> <fake_logind> [folder for screenshots]
# tick: no system bus; the next tick notices the gap.
# wake: a system bus of the test's own on which logind announces the sleep and the wake; the alert
#       comes before the next tick.
set -euo pipefail

way=$1
program=$(readlink -f "$2")
logind=$(readlink -f "$3")
shots=${4:-${KELDRO_SCREENSHOTS:-}}
limit=${KELDRO_DESKTOP_LIMIT:-90} # seconds a step may take on a busy machine (not a timing)
[ "$way" = tick ] || [ "$way" = wake ] || { echo "usage: $0 tick|wake <program> <fake_logind>"; exit 2; }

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
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$KELDRO_DATA_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if [ "$way" = tick ]; then
  # No system bus: nothing announces the wake.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"
else
  # A system bus of the test's own (it ends by itself should the test not end it).
  mkdir -p "$work/bus"
  cat >"$work/bus.conf" <<CONF
<busconfig>
  <type>system</type>
  <listen>unix:dir=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
  timeout 600 dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=4 4>"$work/bus.address" &
  pids+=($!)
  waitfor "the system bus" "$limit" test -s "$work/bus.address"
  export DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$work/bus.address")
fi
announce() { ASAN_OPTIONS=detect_leaks=0 "$logind" "$1" || fail "logind could not announce: $1"; }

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

if [ "$way" = tick ]; then
  # The computer "sleeps" past the reminder's minute: the clock jumps to three minutes after it.
  echo "+$(( due_at + 180 - $(date +%s) ))" >"$work/faketime"
  jumped=$SECONDS
  waitfor "the late alert" $((60 + limit)) alert_shown
  echo "-- the alert came $((SECONDS - jumped)) s after the jump (the next tick noticed the gap)"
else
  # Early in a minute, so that the next tick is most of a minute away; the jump is whole minutes,
  # so the program's minutes still begin with the real ones.
  waitfor "the start of a minute" 70 sh -c '[ "$(date +%-S)" -ge 1 ] && [ "$(date +%-S)" -le 15 ]'
  minute=$(( $(date +%s) / 60 ))
  announce sleep
  echo "+$(( ((due_at + 180 - $(date +%s)) / 60 + 1) * 60 ))" >"$work/faketime"
  announce wake
  waitfor "the late alert" "$limit" alert_shown
  [ $(( $(date +%s) / 60 )) -eq $minute ] || fail "the alert waited for the next tick instead of the wake"
  echo "-- the alert came before the next tick, on the wake"
fi
[ "$(date +%s)" -lt "$due_at" ] || fail "the reminder's minute came in real time; the test proves nothing"
[ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/late-alert-$way.png"
kill -0 $main_pid || fail "the program ended"

kill -TERM $main_pid
waitfor "the program to end" "$limit" sh -c "! kill -0 $main_pid"
set +e
wait $main_pid
status=$?
set -e
[ $status -eq 0 ] || fail "the program ended with status $status"
echo "PASS (late alert for $due_clock)"
