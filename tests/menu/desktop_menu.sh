#!/usr/bin/env bash
# The tray menu on a real X desktop: a virtual display (Xvfb), a tray host (trayer) and a
# notification daemon (dunst on its own session bus), all started here and stopped at the end.
#   desktop_menu.sh <KeldroReminder> [folder for screenshots]
# Checks: a right-click on the bell pops the menu up, About opens its window without blocking the
# menu and its Close button closes it, Check For Updates against a host that refuses the
# connection tells the user and leaves the program running, View Reminders shows the information
# window and then the main window, and Close with Yes ends the program through its exit sequence.
# Then, against a feed that names a newer version (served by $KELDRO_FEED_SERVER): the message and,
# once the user closes it, the download page; the same message with the program asked to stop
# (SIGTERM) while it is open: the program ends and no page opens.
set -euo pipefail

program=$(readlink -f "$1")
shots=${2:-${KELDRO_SCREENSHOTS:-}}
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../support/desktop.sh"
require_tools Xvfb trayer dunst dbus-launch xdotool xwininfo
feed_server=${KELDRO_FEED_SERVER:?the feed service program}

start_display
start_session_bus
start_dunst
start_trayer

isolate_folders
# The maker's web host: a loopback port where nothing listens (port 1 needs privileges to serve).
export KELDRO_WEB_HOST=127.0.0.1:1
# No web page may leave the test: the desktop's handler is a script that only notes the address.
cat >"$work/open.sh" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >> "$work/opened.txt"
SCRIPT
chmod +x "$work/open.sh"
export BROWSER="$work/open.sh"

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

step "start"
launch program.log "$program"
main_pid=$launched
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
waitfor "the About window" has_top_window "About Keldro Reminder"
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
waitfor "the information window" has_top_window "Keldro Reminder Info"
info=$(top_window "Keldro Reminder Info")
waitfor "the information window on screen" viewable "$info"
read -r ix iy < <(origin "$info")
xdotool mousemove $((ix + 367)) $((iy + 242)) sleep 0.2 click 1
waitfor "the main window" viewable "$main"

step "Close, No: nothing changes"
open_menu
xdotool key Up sleep 0.2 key Return
waitfor "the question" shown "Keldro Reminder - Question"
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
waitfor "the question" shown "Keldro Reminder - Question"
question=$(top_window "Keldro Reminder - Question")
read -r qx qy < <(origin "$question")
xdotool mousemove $((qx + 143)) $((qy + 99)) sleep 0.2 click 1 # Yes
ends_cleanly $main_pid "the program"
[ "$(setting ReminderHwnd)" = " " ] || fail "ReminderHwnd is '$(setting ReminderHwnd)' after the exit sequence"
! docked || fail "the bell is still in the tray"
[ ! -s "$work/opened.txt" ] || fail "a web page was opened: $(cat "$work/opened.txt")"

step "a feed naming a newer version: the message, then the download page"
download=https://example.com/keldro/download
cat >"$work/AppUpdates.xml" <<FEED
<?xml version="1.0" encoding="utf-8"?>
<Updates><Apps><App><AppName>KeldroReminder</AppName><AppVersion>99.0</AppVersion>
<AppDownload>$download</AppDownload></App></Apps></Updates>
FEED
mkdir -p "$work/feed"
launch feed.log "$feed_server" "$work/feed" "$work/AppUpdates.xml" 300
waitfor "the feed service" test -s "$work/feed/host"
export KELDRO_WEB_HOST=$(cat "$work/feed/host")
export KELDRO_TRUSTED_CA_FILE="$work/feed/authority.pem"
launch program-newer.log "$program"
main_pid=$launched
waitfor "the bell docked in the tray" docked
newer_message() {
  open_menu
  xdotool key u
  waitfor "the message" box_up
}
newer_message
shot update-newer
[ ! -s "$work/opened.txt" ] || fail "a page opened before the message was closed"
box=$(box_window)
read -r bx by < <(origin "$box")
xdotool mousemove $((bx + 60)) $((by + 60)) sleep 0.2 key Return
waitfor "the message closed" gone_or_unmapped "$box"
waitfor "the download page" grep -qxF "$download" "$work/opened.txt"
: >"$work/opened.txt"

step "the same message, and SIGTERM while it is open: the program ends and no page opens"
newer_message
kill -TERM $main_pid
ends_cleanly $main_pid "the program"
[ "$(setting ReminderHwnd)" = " " ] || fail "ReminderHwnd is '$(setting ReminderHwnd)' after SIGTERM"
! docked || fail "the bell is still in the tray"
# A page the program opened would reach the file before one opened the same way after its end.
if command -v xdg-open >/dev/null; then xdg-open https://fence.example/; else "$BROWSER" https://fence.example/; fi
waitfor "the page opened after the end" grep -qxF https://fence.example/ "$work/opened.txt"
! grep -qvxF https://fence.example/ "$work/opened.txt" || fail "a web page was opened: $(cat "$work/opened.txt")"
echo "PASS"
