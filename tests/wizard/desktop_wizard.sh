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
limit=${KELDRO_DESKTOP_LIMIT:-90} # seconds any one step may take on a busy machine (not a timing)

for tool in Xvfb trayer dunst dbus-launch xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  local status=$?
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  sleep 0.3
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -9 "${pids[i]}" 2>/dev/null || true; done
  if [ $status -ne 0 ]; then
    echo "--- program output"; cat "$work"/program.log 2>/dev/null || true
    echo "--- reminders"; cat "$KELDRO_DATA_DIR/Reminders.xml" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
step() { echo "-- $*"; }
waitfor() { # <description> <seconds> <command...>
  local what=$1 seconds=$2; shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || fail "waited too long for: $what"
    sleep 0.1
  done
}
shot() { [ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/$1.png" || true; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
waitfor "the virtual display" "$limit" test -s "$work/display"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
printf '[global]\n    font = DejaVu Sans 9\n' >"$work/dunstrc"
dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
pids+=($!)
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true --transparent false \
  --tint 0x2c4a76 >"$work/trayer.log" 2>&1 &
pids+=($!)
waitfor "the tray host" "$limit" sh -c "xwininfo -root -tree | grep -q '\"panel\": (\"panel\" \"trayer\")'"
panel=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {print $1; exit}')

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export KELDRO_DATA_DIR="$work/reminders"
# Sends fail at once: nothing listens there.
export KELDRO_WEB_HOST="127.0.0.1:9"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$KELDRO_DATA_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
reminders="$KELDRO_DATA_DIR/Reminders.xml"
cat >"$reminders" <<'XML'
<?xml version="1.0" encoding="ISO-8859-1"?>
<Keldro><Reminders>
<Reminder><ReminderName>Later</ReminderName><ReminderMessage>Not yet</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>01-1-2099 9:00 AM</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
</Reminders></Keldro>
XML

top_window() { xwininfo -root -children | grep -F " \"$1\": (" | awk '{print $1; exit}'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
gone() { local w; w=$(top_window "$1"); [ -z "$w" ] || ! viewable "$w"; }
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
icon_window() { xwininfo -tree -id "$panel" | awk '/\("KeldroReminder" "KeldroReminder"\)/ {print $1; exit}'; }
docked() { [ -n "$(icon_window)" ]; }
click_at() { xdotool mousemove "$1" "$2" sleep 0.2 click 1; }

step "start and open the main window"
"$program" >"$work/program.log" 2>&1 &
main_pid=$!
pids+=($main_pid)
waitfor "the bell docked in the tray" "$limit" docked
read -r x y < <(origin "$(icon_window)")
xdotool mousemove $((x + 11)) $((y + 11)) sleep 0.2 click --repeat 2 --delay 90 1
waitfor "the information window" "$limit" sh -c "xwininfo -root -children | grep -q '\"Keldro Reminder Info\":'"
info=$(top_window "Keldro Reminder Info")
waitfor "the information window on screen" "$limit" viewable "$info"
read -r ix iy < <(origin "$info")
click_at $((ix + 367)) $((iy + 242))
main=$(top_window "Keldro Reminders")
waitfor "the main window" "$limit" viewable "$main"
read -r mx my < <(origin "$main")

step "create: the wizard"
click_at $((mx + 21)) $((my + 20))
waitfor "the wizard" "$limit" sh -c "xwininfo -root -children | grep -q '\"Reminder Wizard\":'"
wizard=$(top_window "Reminder Wizard")
waitfor "the wizard on screen" "$limit" viewable "$wizard"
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
waitfor "the wizard to close" "$limit" gone "Reminder Wizard"
waitfor "the reminder in the file" "$limit" grep -qF "<ReminderName>Stand-up</ReminderName>" "$reminders"
grep -qF "<ReminderTime>$due</ReminderTime>" "$reminders" || fail "the time is not stored as $due"
grep -qF "<ReminderNotify>team@example.com;</ReminderNotify>" "$reminders" || fail "the e-mail address is not stored"
grep -qF "<ReminderName>Later</ReminderName>" "$reminders" || fail "the other reminder was lost"
sleep 0.3
shot main-with-new

step "it fires"
alert_shown() { local w; w=$(top_window "Reminder Alert"); [ -n "$w" ] && viewable "$w"; }
waitfor "the alert of the new reminder" $((offset + limit)) alert_shown
shot alert
kill -0 $main_pid || fail "the program ended"

kill -TERM $main_pid
waitfor "the program to end" "$limit" sh -c "! kill -0 $main_pid"
set +e
wait $main_pid
status=$?
set -e
[ $status -eq 0 ] || fail "the program ended with status $status"
echo "PASS"
