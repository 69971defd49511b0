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
    echo "--- program output"; cat "$work"/program*.log 2>/dev/null || true
    echo "--- notifications"; cat "$work/notes.txt" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
step() { echo "-- $*"; }
# waitfor <description> <command...>: polls until the command succeeds.
waitfor() {
  local what=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || fail "waited too long for: $what"
    sleep 0.1
  done
}
shot() { [ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/$1.png" || true; }

# The display, on a number the server chooses itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
waitfor "the virtual display" test -s "$work/display"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# A session bus of our own and the notification daemon on it, recording every notification.
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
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
dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
pids+=($!)
waitfor "the notification daemon" sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications | grep -q true'

# The tray host.
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true --transparent false \
  --tint 0x2c4a76 >"$work/trayer.log" 2>&1 &
pids+=($!)
panel_id() { xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {print $1; exit}'; }
waitfor "the tray host" sh -c "xwininfo -root -tree | grep -q '\"panel\": (\"panel\" \"trayer\")'"
panel=$(panel_id)

# The program's own settings and reminders, apart from everything else.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export KELDRO_DATA_DIR="$work/reminders"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$KELDRO_DATA_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
registry="$XDG_CONFIG_HOME/Keldro/registry.json"
cat >"$KELDRO_DATA_DIR/Reminders.xml" <<'XML'
<?xml version="1.0" encoding="ISO-8859-1"?>
<Keldro><Reminders>
<Reminder><ReminderName>Dentist</ReminderName><ReminderMessage>Call the dentist about Friday's appointment</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>03-5-2027 9:30 AM</ReminderTime><ReminderNotify>/home/me/Sounds/bell.mp3;me@example.com;</ReminderNotify></Reminder>
<Reminder><ReminderName>Gym</ReminderName><ReminderMessage>Leg day</ReminderMessage><ReminderType>3</ReminderType><ReminderTime>03-9-2026 6:15 AM</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
<Reminder><ReminderName>Pay the rent</ReminderName><ReminderMessage>Transfer to the landlord</ReminderMessage><ReminderType>4</ReminderType><ReminderTime>03-1-2026 9:00 AM</ReminderTime><ReminderNotify>5551234@sms.example.net;</ReminderNotify></Reminder>
</Reminders></Keldro>
XML

# Window helpers.
top_window() { # <title>: a top-level window with exactly this title
  xwininfo -root -children | grep -F " \"$1\": (" | awk '{print $1; exit}'
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
unmapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsUnMapped'; }
origin() { # <window>: absolute x y of its top-left corner
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
icon_window() { xwininfo -tree -id "$panel" | awk '/\("KeldroReminder" "KeldroReminder"\)/ {print $1; exit}'; }
docked() { [ -n "$(icon_window)" ]; }
click_at() { xdotool mousemove "$1" "$2" sleep 0.2 click 1; }
double_click_icon() {
  local icon; icon=$(icon_window)
  read -r x y < <(origin "$icon")
  xdotool mousemove $((x + 11)) $((y + 11)) sleep 0.2 click --repeat 2 --delay 90 1
  xdotool mousemove 10 10
}
setting() { # <value name>: the stored text, without its terminator (the store writes one field a line)
  [ -f "$registry" ] || return 0
  awk -v name="\"$1\": {" '
    index($0, name) { found = 1; next }
    found && /"data":/ {
      sub(/^[^:]*: *"/, ""); sub(/",? *$/, ""); sub(/\\u0000$/, ""); printf "%s", $0; exit
    }' "$registry"
}
notified() { grep -qF "$1" "$work/notes.txt" 2>/dev/null; }
balloon_id() { awk -F'|' -v title="$1" '$2 == title {print $NF}' "$work/notes.txt" | tail -1; }

step "start"
"$program" >"$work/program.log" 2>&1 &
main_pid=$!
pids+=($main_pid)
waitfor "the bell docked in the tray" docked
waitfor "the loaded balloon at the notification daemon" notified "Keldro Reminder|Keldro Reminder is loaded...|Keldro Reminder is loaded and running.  To view, create, or edit reminders double click the bell icon or right click to access the menu."
main=$(top_window "Keldro Reminders")
[ -n "$main" ] || fail "no main window"
unmapped "$main" || fail "the main window is not hidden after start-up"
[ "$(setting ReminderHwnd)" = "$((main))" ] || fail "ReminderHwnd is '$(setting ReminderHwnd)', the window is $((main))"
shot tray

step "first double-click: the information window, then the main window"
double_click_icon
waitfor "the information window" sh -c "xwininfo -root -children | grep -q '\"Keldro Reminder Info\":'"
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
"$program" >"$work/program2.log" 2>&1 &
second_pid=$!
pids+=($second_pid)
box_window() { xwininfo -root -children | awk '/"Keldro Reminder": \("KeldroReminder"/ && / 372x117\+/ {print $1; exit}'; }
waitfor "the second copy's message" sh -c "[ -n \"\$(xwininfo -root -children | awk '/\"Keldro Reminder\": \(\"KeldroReminder\"/ && / 372x117\+/')\" ]"
box=$(box_window)
waitfor "the message on screen" viewable "$box"
grep -qF "There is another instance of the Keldro Reminder running, please check in your system tray for the bell icon." "$work/program2.log" || fail "the second copy did not give the message"
shot another
read -r bx by < <(origin "$box")
xdotool mousemove $((bx + 60)) $((by + 60)) sleep 0.2 key Return
waitfor "the second copy to end" sh -c "! kill -0 $second_pid"
wait $second_pid || fail "the second copy ended with status $?"
[ "$(md5sum "$registry")" = "$registry_before" ] || fail "the second copy changed the settings"
kill -0 $main_pid || fail "the first copy is gone"
docked || fail "the bell left the tray"

step "asked to stop: the exit sequence"
kill -TERM $main_pid
waitfor "the first copy to end" sh -c "! kill -0 $main_pid"
set +e
wait $main_pid
status=$?
set -e
[ $status -eq 0 ] || fail "the program ended with status $status"
[ "$(setting ReminderHwnd)" = " " ] || fail "ReminderHwnd is '$(setting ReminderHwnd)' after the exit sequence"
! docked || fail "the bell is still in the tray"

step "asked to stop while start-up shows \"Unable to load Reminders.\""
printf '<?xml version="1.0"?><Keldro><Reminders><Reminder><Remin' >"$KELDRO_DATA_DIR/Reminders.xml"
"$program" >"$work/program3.log" 2>&1 &
third_pid=$!
pids+=($third_pid)
waitfor "the start-up message" sh -c "[ -n \"\$(xwininfo -root -children | awk '/\"Keldro Reminder\": \(\"KeldroReminder\"/ && / 372x117\+/')\" ]"
box=$(box_window)
waitfor "the message on screen" viewable "$box"
shot unable-to-load
kill -TERM $third_pid
waitfor "the copy showing the message to end" sh -c "! kill -0 $third_pid"
set +e
wait $third_pid
status=$?
set -e
[ $status -eq 0 ] || fail "the copy showing the message ended with status $status"
[ "$(setting ReminderHwnd)" = " " ] || fail "ReminderHwnd is '$(setting ReminderHwnd)' after the exit sequence"
! docked || fail "the bell is still in the tray"
echo "PASS"
