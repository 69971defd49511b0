#!/usr/bin/env bash
# The program on a desktop whose tray speaks StatusNotifierItem over D-Bus, as KDE Plasma, GNOME
# with the AppIndicator extension and other panels of that kind do: a virtual display (Xvfb), a
# session bus of its own with a status notifier watcher and a real tray host (gtk-sni-tray), all
# started here and stopped at the end.
#   desktop_sni.sh <KeldroReminder> [folder for screenshots]
# Checks: the bell shows on the host; the host's activation (a click on the bell, or Activate
# called over D-Bus) opens the information window first and the main window after it, and the
# main window directly later; the host's menu opens the main window; the item's ContextMenu
# request pops up the program's menu; SIGTERM ends the program and takes the bell away.
set -euo pipefail

program=$(readlink -f "$1")
shots=${2:-${KELDRO_SCREENSHOTS:-}}
limit=${KELDRO_DESKTOP_LIMIT:-90} # seconds any one step may take on a busy machine (not a timing)

for tool in Xvfb dbus-launch status-notifier-watcher gtk-sni-tray-standalone xdotool xwininfo; do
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
    echo "--- program output"; cat "$work/program.log" 2>/dev/null || true
    echo "--- tray host"; tail -20 "$work/host.log" 2>/dev/null || true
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
# Full stacks for the leak check, so that what Qt's D-Bus tray keeps for the life of the process is
# told apart by its caller (tests/support/lsan.supp).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

# A session bus of our own, its status notifier watcher and the tray host registered with it.
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
watcher_property() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher "string:$1"
}
status-notifier-watcher >"$work/watcher.log" 2>&1 &
pids+=($!)
waitfor "the status notifier watcher" watcher_property IsStatusNotifierHostRegistered
gtk-sni-tray-standalone --bottom --end --size 28 >"$work/host.log" 2>&1 &
pids+=($!)
waitfor "the tray host registered" sh -c "$(declare -f watcher_property); watcher_property IsStatusNotifierHostRegistered | grep -q 'boolean true'"
host_bar() { xwininfo -root -children | awk '/"gtk-sni-tray-standalone": \("gtk-sni-tray-standalone"/ && / 1024x28\+/ {print $1; exit}'; }
waitfor "the tray host's bar" sh -c "[ -n \"\$(xwininfo -root -children | grep '\"gtk-sni-tray-standalone\": (\"gtk-sni-tray-standalone\"' | grep ' 1024x28+')\" ]"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export KELDRO_DATA_DIR="$work/reminders"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$KELDRO_DATA_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

top_window() { xwininfo -root -children | grep -F " \"$1\": (" | awk '{print $1; exit}'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
unmapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsUnMapped'; }
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
click_at() { xdotool mousemove "$1" "$2" sleep 0.2 click "${3:-1}"; }
# The registered items: the program's shows as its bus name.
items() { watcher_property RegisteredStatusNotifierItems | awk -F'"' '/string/ {print $2}'; }
registered() { [ -n "$(items)" ]; }
call_item() { # <method>: the item's method, as a host calls it, at a point on the screen
  dbus-send --session --print-reply --dest="$item" /StatusNotifierItem "org.kde.StatusNotifierItem.$1" \
    int32:500 int32:400 >/dev/null
}
# The bell: the last icon at the end of the host's bar.
click_bell() {
  read -r bx by < <(origin "$bar")
  click_at $((bx + 1024 - 14)) $((by + 14)) "$1"
  xdotool mousemove 10 10
}
close_main() {
  read -r mx my < <(origin "$main")
  click_at $((mx + 378)) $((my + 347))
  waitfor "the main window hidden" unmapped "$main"
}
# A pop-up menu of the program: a viewable window of its own other than its main window.
program_menu() {
  xwininfo -root -children | awk -v main="$main" '/\("KeldroReminder" "KeldroReminder"\)/ && $1 != main {print $1}' |
    while read -r w; do viewable "$w" && { echo "$w"; break; }; done
}

step "start"
"$program" >"$work/program.log" 2>&1 &
main_pid=$!
pids+=($main_pid)
waitfor "the bell registered with the tray host" registered
item=$(items | head -1)
bar=$(host_bar)
[ -n "$bar" ] || fail "no tray bar"
waitfor "the main window" sh -c "xwininfo -root -children | grep -q '\"Keldro Reminders\":'"
main=$(top_window "Keldro Reminders")
waitfor "the main window hidden after start-up" unmapped "$main"
sleep 1
shot sni-tray

step "a click on the bell: the information window, then the main window"
click_bell 1
waitfor "the information window" sh -c "xwininfo -root -children | grep -q '\"Keldro Reminder Info\":'"
info=$(top_window "Keldro Reminder Info")
waitfor "the information window on screen" viewable "$info"
unmapped "$main" || fail "the main window came before the information window was closed"
read -r ix iy < <(origin "$info")
click_at $((ix + 367)) $((iy + 242))
waitfor "the main window after the information window" viewable "$main"
shot sni-main
close_main

step "Activate over D-Bus: the main window directly"
call_item Activate
waitfor "the main window" viewable "$main"
[ -z "$(top_window "Keldro Reminder Info")" ] || fail "the information window came again"
close_main

step "the host's menu: View Reminders"
click_bell 3
host_menu() { xwininfo -root -children | awk '/"gtk-sni-tray-standalone": \("gtk-sni-tray-standalone"/ && !/ 1024x28\+/ {print $1}' |
  while read -r w; do viewable "$w" && { echo "$w"; break; }; done; }
waitfor "the host's menu" sh -c "$(declare -f viewable host_menu); [ -n \"\$(host_menu)\" ]"
menu=$(host_menu)
sleep 0.5
shot sni-host-menu
read -r ux uy < <(origin "$menu")
click_at $((ux + 60)) $((uy + 16)) # its first item
waitfor "the main window from the host's menu" viewable "$main"
# The host's menu holds the pointer until it has gone.
waitfor "the host's menu closed" sh -c "$(declare -f viewable host_menu); [ -z \"\$(host_menu)\" ]"
close_main

step "ContextMenu over D-Bus: the program's own menu"
xdotool mousemove 500 400
call_item ContextMenu
waitfor "the program's menu" sh -c "$(declare -f viewable program_menu); main=$main; [ -n \"\$(program_menu)\" ]"
shot sni-program-menu
xdotool key Escape
waitfor "the menu closed" sh -c "$(declare -f viewable program_menu); main=$main; [ -z \"\$(program_menu)\" ]"

step "asked to stop: the exit sequence takes the bell away"
kill -TERM $main_pid
waitfor "the program to end" sh -c "! kill -0 $main_pid"
set +e
wait $main_pid
status=$?
set -e
[ $status -eq 0 ] || fail "the program ended with status $status"
waitfor "the bell gone from the tray host" sh -c "$(declare -f watcher_property items); [ -z \"\$(items)\" ]"
echo "PASS"
