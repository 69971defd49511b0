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
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../support/desktop.sh"
require_tools Xvfb dbus-launch status-notifier-watcher gtk-sni-tray-standalone xdotool xwininfo
desktop_on_failure() { echo "--- tray host"; tail -20 "$work/host.log" 2>/dev/null || true; }

start_display
# Full stacks for the leak check, so that what Qt's D-Bus tray keeps for the life of the process is
# told apart by its caller (tests/support/lsan.supp).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

# A session bus of our own, its status notifier watcher and the tray host registered with it.
start_session_bus
watcher_property() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher "string:$1"
}
launch watcher.log status-notifier-watcher
waitfor "the status notifier watcher" watcher_property IsStatusNotifierHostRegistered
launch host.log gtk-sni-tray-standalone --bottom --end --size 28
host_registered() { watcher_property IsStatusNotifierHostRegistered | grep -q 'boolean true'; }
waitfor "the tray host registered" host_registered
host_bar() { xwininfo -root -children | awk '/"gtk-sni-tray-standalone": \("gtk-sni-tray-standalone"/ && / 1024x28\+/ {print $1; exit}'; }
host_bar_shown() { [ -n "$(host_bar)" ]; }
waitfor "the tray host's bar" host_bar_shown

isolate_folders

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
launch program.log "$program"
main_pid=$launched
waitfor "the bell registered with the tray host" registered
item=$(items | head -1)
bar=$(host_bar)
[ -n "$bar" ] || fail "no tray bar"
waitfor "the main window" has_top_window "Keldro Reminders"
main=$(top_window "Keldro Reminders")
waitfor "the main window hidden after start-up" unmapped "$main"
sleep 1
shot sni-tray

step "a click on the bell: the information window, then the main window"
click_bell 1
waitfor "the information window" has_top_window "Keldro Reminder Info"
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
host_menu_up() { [ -n "$(host_menu)" ]; }
waitfor "the host's menu" host_menu_up
menu=$(host_menu)
sleep 0.5
shot sni-host-menu
read -r ux uy < <(origin "$menu")
click_at $((ux + 60)) $((uy + 41)) # its second item, below Create Reminder

waitfor "the main window from the host's menu" viewable "$main"
# The host's menu holds the pointer until it has gone.
waitfor "the host's menu closed" not host_menu_up
close_main

step "ContextMenu over D-Bus: the program's own menu"
xdotool mousemove 500 400
call_item ContextMenu
program_menu_up() { [ -n "$(program_menu)" ]; }
waitfor "the program's menu" program_menu_up
shot sni-program-menu
xdotool key Escape
waitfor "the menu closed" not program_menu_up

step "asked to stop: the exit sequence takes the bell away"
kill -TERM $main_pid
ends_cleanly $main_pid "the program"
waitfor "the bell gone from the tray host" not registered
echo "PASS"
