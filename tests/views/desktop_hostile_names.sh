#!/usr/bin/env bash
# Reminder names that look like markup, on a real X desktop: a virtual display (Xvfb), a tray host
# (trayer) and a notification daemon (dunst on its own session bus), all started here and stopped
# at the end.
#   desktop_hostile_names.sh <KeldroReminder> [folder for screenshots]
# The reminders file names one reminder after a picture of an endless file (/dev/zero) and one
# after a picture that is a pipe nobody writes to. With the main window open, the pointer rests on
# each of the two rows until its tool tip shows. Checks: each tool tip comes up (as text: it reads
# no file), the program stays small, its tray menu still opens, and its Close button still hides
# the window.
set -euo pipefail

program=$(readlink -f "$1")
shots=${2:-${KELDRO_SCREENSHOTS:-}}
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../support/desktop.sh"
require_tools Xvfb trayer dunst dbus-launch xdotool xwininfo

# The program's memory may grow by this much while the pointer rests on the rows (it grows past
# gigabytes when a tool tip reads the endless file).
growth_limit_kb=$((300 * 1024))

start_display
start_session_bus
start_dunst
start_trayer
isolate_folders

mkfifo "$work/pipe"
cat >"$KELDRO_DATA_DIR/Reminders.xml" <<XML
<?xml version="1.0" encoding="ISO-8859-1"?>
<Keldro><Reminders>
<Reminder><ReminderName>&lt;img src="/dev/zero"&gt;Dentist</ReminderName><ReminderMessage>&lt;b&gt;Call&lt;/b&gt; the dentist</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>03-5-2027 9:30 AM</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
<Reminder><ReminderName>&lt;img src="$work/pipe"&gt;Gym</ReminderName><ReminderMessage>Leg day</ReminderMessage><ReminderType>3</ReminderType><ReminderTime>03-9-2026 6:15 AM</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
<Reminder><ReminderName>Pay the rent</ReminderName><ReminderMessage>Transfer</ReminderMessage><ReminderType>4</ReminderType><ReminderTime>03-1-2026 9:00 AM</ReminderTime><ReminderNotify></ReminderNotify></Reminder>
</Reminders></Keldro>
XML

# Windows of the program with no title of their own (tool tips, the tray menu), on screen.
popups() {
  xwininfo -root -children | awk '/"KeldroReminder": \("KeldroReminder" "KeldroReminder"\)/ {print $1}' |
    while read -r id; do viewable "$id" && echo "$id"; done
}
# tip_below <y>: a popup whose top lies a little below the pointer's height (a tool tip).
tip_below() {
  local id x y
  for id in $(popups); do
    read -r x y < <(origin "$id")
    if [ "$y" -ge "$1" ] && [ "$y" -le $(($1 + 80)) ]; then echo "$id"; return 0; fi
  done
  return 1
}
no_tip() { ! tip_below "$1" >/dev/null; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
# The tray menu opens above the tray at the foot of the screen; the tool tips lie by the tree, higher.
menu_up() { local id; for id in $(popups); do read -r _ y < <(origin "$id"); [ "$y" -gt 450 ] && return 0; done; return 1; }

step "start, and open the main window"
launch program.log "$program"
main_pid=$launched
waitfor "the bell docked in the tray" docked
double_click_icon
waitfor "the information window" has_top_window "Keldro Reminder Info"
info=$(top_window "Keldro Reminder Info")
waitfor "the information window on screen" viewable "$info"
read -r ix iy < <(origin "$info")
click_at $((ix + 367)) $((iy + 242)) # its close button
main=$(top_window "Keldro Reminders")
waitfor "the main window" viewable "$main"
read -r mx my < <(origin "$main")
xdotool mousemove $((mx + 300)) $((my + 360)) # away from the tree
sleep 0.5
memory_before=$(rss_kb "$main_pid")

# hover_row <row y> <name>: the pointer rests on the row until its tool tip shows.
hover_row() {
  local y=$1 what=$2
  step "the pointer rests on the row of $what"
  xdotool mousemove $((mx + 40)) "$y" sleep 0.3 mousemove $((mx + 44)) "$y"
  waitfor "the tool tip of $what" tip_below "$y"
  tip=$(tip_below "$y")
  read -r width _ < <(size "$tip" | tr "x" " ")
  # The whole name as text (a tool tip that shows a picture in its place is a few pixels wide).
  [ "$width" -ge 100 ] || { shot narrow-tip; fail "the tool tip of $what is only $width pixels wide"; }
  kill -0 "$main_pid" || fail "the program ended"
}

hover_row $((my + 51)) "the endless file"
sleep 0.5
shot tooltip-endless-file
xdotool mousemove $((mx + 300)) $((my + 360))
waitfor "the tool tip gone" no_tip $((my + 51))

hover_row $((my + 69)) "the pipe"
sleep 0.5
shot tooltip-pipe

step "the program stays small"
memory_after=$(rss_kb "$main_pid")
[ $((memory_after - memory_before)) -le $growth_limit_kb ] ||
  fail "the program grew from ${memory_before} kB to ${memory_after} kB"

step "the tray menu still opens"
icon=$(icon_window)
read -r x y < <(origin "$icon")
xdotool mousemove $((x + 11)) $((y + 11)) sleep 0.2 click 3
waitfor "the tray menu" menu_up
shot menu
xdotool key Escape
waitfor "the tray menu closed" not menu_up

step "the Close button still hides the window"
click_at $((mx + 378)) $((my + 347))
waitfor "the main window hidden" unmapped "$main"

kill -TERM "$main_pid"
ends_cleanly "$main_pid" "the program"
echo "PASS"
