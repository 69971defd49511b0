#!/usr/bin/env bash
# The tray menu on a real X desktop: a virtual display (Xvfb), a tray host (trayer) and a
# notification daemon (dunst on its own session bus), all started here and stopped at the end.
#   desktop_menu.sh <KeldroReminder> [folder for screenshots]
# Checks: a right-click on the bell pops the menu up, About opens its window without blocking the
# menu and its Close button closes it, Check For Updates against a host that refuses the
# connection tells the user and leaves the program running, View Reminders shows the information
# window and then the main window, and Close with Yes ends the program through its exit sequence.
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
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
step() { echo "-- $*"; }
waitfor() {
  local what=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || fail "waited too long for: $what"
    sleep 0.1
  done
}
shot() { [ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/$1.png" || true; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
waitfor "the virtual display" test -s "$work/display"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
dunst >"$work/dunst.log" 2>&1 &
pids+=($!)
waitfor "the notification daemon" sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications | grep -q true'

trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true --transparent false \
  --tint 0x2c4a76 >"$work/trayer.log" 2>&1 &
pids+=($!)
waitfor "the tray host" sh -c "xwininfo -root -tree | grep -q '\"panel\": (\"panel\" \"trayer\")'"
panel=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {print $1; exit}')

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export KELDRO_DATA_DIR="$work/reminders"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$KELDRO_DATA_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
registry="$XDG_CONFIG_HOME/Keldro/registry.json"
# The maker's web host: a loopback port where nothing listens (port 1 needs privileges to serve).
export KELDRO_WEB_HOST=127.0.0.1:1
# No web page may leave the test: the desktop's handler is a script that only notes the address.
cat >"$work/open.sh" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >> "$work/opened.txt"
SCRIPT
chmod +x "$work/open.sh"
export BROWSER="$work/open.sh"

top_window() { xwininfo -root -children | grep -F " \"$1\": (" | awk '{print $1; exit}'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
gone_or_unmapped() { ! xwininfo -id "$1" >/dev/null 2>&1 || xwininfo -id "$1" | grep -q 'Map State: IsUnMapped'; }
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
icon_window() { xwininfo -tree -id "$panel" | awk '/\("KeldroReminder" "KeldroReminder"\)/ {print $1; exit}'; }
docked() { [ -n "$(icon_window)" ]; }
# The pop-up menu: a window of the program, on screen, with no title of its own.
menu_window() {
  xwininfo -root -children | awk '/"KeldroReminder": \("KeldroReminder" "KeldroReminder"\)/ {print $1}' |
    while read -r id; do viewable "$id" && { echo "$id"; break; }; done
}
menu_up() { [ -n "$(menu_window)" ]; }
menu_down() { [ -z "$(menu_window)" ]; }
open_menu() {
  local icon; icon=$(icon_window)
  read -r x y < <(origin "$icon")
  xdotool mousemove $((x + 11)) $((y + 11)) sleep 0.2 click 3
  waitfor "the tray menu" menu_up
}
box_window() { xwininfo -root -children | awk '/"Keldro Reminder": \("KeldroReminder"/ && / 372x117\+/ {print $1; exit}'; }
box_up() { local b; b=$(box_window); [ -n "$b" ] && viewable "$b"; }
setting() {
  [ -f "$registry" ] || return 0
  awk -v name="\"$1\": {" '
    index($0, name) { found = 1; next }
    found && /"data":/ {
      sub(/^[^:]*: *"/, ""); sub(/",? *$/, ""); sub(/\\u0000$/, ""); printf "%s", $0; exit
    }' "$registry"
}

step "start"
"$program" >"$work/program.log" 2>&1 &
main_pid=$!
pids+=($main_pid)
waitfor "the bell docked in the tray" docked
main=$(top_window "Keldro Reminders")
[ -n "$main" ] || fail "no main window"

step "right-click: the menu"
open_menu
# The pointer over the first item, so that the picture shows the highlight.
read -r px py < <(origin "$(menu_window)")
xdotool mousemove $((px + 40)) $((py + 10))
sleep 0.5
shot menu

step "About: its window, closed by its Close button"
xdotool key a
waitfor "the About window" sh -c "xwininfo -root -children | grep -q '\"About Keldro Reminder\":'"
about=$(top_window "About Keldro Reminder")
waitfor "the About window on screen" viewable "$about"
waitfor "the menu gone" menu_down
sleep 0.5
shot about
read -r ax ay < <(origin "$about")
xdotool mousemove $((ax + 282)) $((ay + 256)) sleep 0.2 click 1
waitfor "the About window closed" gone_or_unmapped "$about"

step "Check For Updates with the host unreachable: told, and still running"
open_menu
xdotool key u
waitfor "the message" box_up
shot update-message
box=$(box_window)
read -r bx by < <(origin "$box")
xdotool mousemove $((bx + 60)) $((by + 60)) sleep 0.2 key Return
waitfor "the message closed" gone_or_unmapped "$box"
kill -0 $main_pid || fail "the program ended"
docked || fail "the bell left the tray"

step "View Reminders: the information window, then the main window"
open_menu
xdotool key v
waitfor "the information window" sh -c "xwininfo -root -children | grep -q '\"Keldro Reminder Info\":'"
info=$(top_window "Keldro Reminder Info")
waitfor "the information window on screen" viewable "$info"
read -r ix iy < <(origin "$info")
xdotool mousemove $((ix + 367)) $((iy + 242)) sleep 0.2 click 1
waitfor "the main window" viewable "$main"

step "Close, No: nothing changes"
question_up() { local q; q=$(top_window "Keldro Reminder - Question"); [ -n "$q" ] && viewable "$q"; }
open_menu
xdotool key Up sleep 0.2 key Return
waitfor "the question" question_up
question=$(top_window "Keldro Reminder - Question")
shot question
read -r qx qy < <(origin "$question")
xdotool mousemove $((qx + 215)) $((qy + 99)) sleep 0.2 click 1 # No
waitfor "the question closed" gone_or_unmapped "$question"
sleep 0.5
kill -0 $main_pid || fail "the program ended after No"
docked || fail "the bell left the tray after No"

step "Close, Yes: the exit sequence"
open_menu
xdotool key Up sleep 0.2 key Return
waitfor "the question" question_up
question=$(top_window "Keldro Reminder - Question")
read -r qx qy < <(origin "$question")
xdotool mousemove $((qx + 143)) $((qy + 99)) sleep 0.2 click 1 # Yes
waitfor "the program to end" sh -c "! kill -0 $main_pid"
set +e
wait $main_pid
status=$?
set -e
[ $status -eq 0 ] || fail "the program ended with status $status"
[ "$(setting ReminderHwnd)" = " " ] || fail "ReminderHwnd is '$(setting ReminderHwnd)' after the exit sequence"
! docked || fail "the bell is still in the tray"
[ ! -s "$work/opened.txt" ] || fail "a web page was opened: $(cat "$work/opened.txt")"
echo "PASS"
