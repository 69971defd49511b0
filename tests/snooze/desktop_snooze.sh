#!/usr/bin/env bash
# The whole program on a virtual X display with a tray host, its clock sped up tenfold by
# libfaketime (its timers too): a reminder falls due, the user snoozes its alert with the keyboard
# alone (Alt+S, Down, Enter: 10 minutes), the alert goes, and comes back when the ten minutes are
# up (the screenshots show it marked as snoozed); the snoozes file beside the reminders file keeps
# the snooze while it waits and lets it go when it came back. Snoozed again and ended, the program
# brings the snooze back at once at its next start, past its time, and nothing else: neither the
# reminder's own minute again nor, after a kill right after that, the snooze a second time.
#   desktop_snooze.sh <KeldroReminder> <bell.mp3> [folder for screenshots]
set -euo pipefail

program=$(readlink -f "$1")
sound=$(readlink -f "$2")
shots=${3:-${KELDRO_SCREENSHOTS:-}}
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../support/desktop.sh"
require_tools Xvfb trayer dbus-launch xdotool xwininfo

faketime_lib=""
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  [ -e "$candidate" ] && { faketime_lib=$candidate; break; }
done
[ -n "$faketime_lib" ] || fail "libfaketime is not installed (scripts/install-deps.sh)"

start_display
start_session_bus
start_trayer
isolate_folders
export KELDRO_WEB_HOST="127.0.0.1:9"
speed=10

# The program's clock starts at 9:29:00 on 4 March 2026; the reminder is due at 9:30.
cat >"$KELDRO_DATA_DIR/Reminders.xml" <<XML
<?xml version="1.0" encoding="ISO-8859-1"?>
<Keldro><Reminders>
<Reminder><ReminderName>Dentist</ReminderName><ReminderMessage>Call before you leave.</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>03-4-2026 9:30 AM</ReminderTime><ReminderNotify>$sound;</ReminderNotify></Reminder>
</Reminders></Keldro>
XML
snoozes="$KELDRO_DATA_DIR/Reminders.snoozes"

# The alert window on screen, if one is.
alert_window() {
  local w
  for w in $(xwininfo -root -children | grep -F ' "Reminder Alert": (' | awk '{print $1}'); do
    viewable "$w" && { echo "$w"; return 0; }
  done
  return 1
}
alert_up() { alert_window >/dev/null; }
# The program's clock, in seconds since the epoch, as far as the real time since its start says.
fake_now() { echo $(( fake_start + ( $(date +%s%N) / 1000000 - real_start_ms ) * speed / 1000 )); }

fake_start=$(TZ=America/New_York date -d '2026-03-04 09:29:00' +%s)
real_start_ms=$(( $(date +%s%N) / 1000000 ))
launch program.log env LD_PRELOAD="$faketime_lib" FAKETIME="@2026-03-04 09:29:00 x$speed" FAKETIME_NO_CACHE=1 \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$program"
main_pid=$launched
waitfor "the bell docked in the tray" docked

step "the reminder falls due at 9:30"
waitfor "the alert" alert_up
alert=$(alert_window)
shot snooze-due

step "snoozed with the keyboard: Alt+S, Down, Enter"
xdotool windowfocus --sync "$alert"
sleep 0.5
xdotool key alt+s
sleep 1
xdotool key Down
sleep 0.3
xdotool key Return
waitfor "the alert to go" not alert_up
snoozed_at=$(fake_now)
waitfor "the snooze kept in the snoozes file" grep -q '^snooze ' "$snoozes"
line=$(grep '^snooze ' "$snoozes")
echo "-- $line"
read -r _ id due until <<<"$line"
[ "$due" = "2026-03-04T09:30:00-05:00" ] || fail "the snooze is from $due, not from the alert's 9:30"
until_s=$(date -d "$until" +%s)
# Ten minutes from the snooze, as far as this side can tell the program's clock (to a few seconds).
[ $(( until_s - snoozed_at )) -ge $(( 600 - 4 * speed )) ] && [ $(( until_s - snoozed_at )) -le $(( 600 + 4 * speed )) ] ||
  fail "the snooze comes back at $until, not ten minutes after $(date -d "@$snoozed_at" +%T)"
kill -0 $main_pid || fail "the program ended"

step "back after the ten minutes"
waitfor_within "the alert back" $((600 / speed + limit)) alert_up
back_at=$(fake_now)
[ "$back_at" -ge $(( until_s - 2 * speed )) ] || fail "the alert came back at $(date -d "@$back_at" +%T), before $until"
shot snooze-back
waitfor "the snooze gone from the snoozes file" not grep -q '^snooze ' "$snoozes"
grep -q '^checked 2026-03-04T09:30:00-05:00$' "$snoozes" || fail "the minute of the firing is not kept: $(cat "$snoozes")"
kill -0 $main_pid || fail "the program ended"

step "snoozed again from the alert that came back (Enter takes the length chosen last)"
alert=$(alert_window)
xdotool windowfocus --sync "$alert"
sleep 0.5
xdotool key alt+s
sleep 1
xdotool key Return
waitfor "the alert to go again" not alert_up
waitfor "the second snooze kept" grep -q "^snooze $id 2026-03-04T09:30:00-05:00 " "$snoozes"

ended_at=$(fake_now)
kill -TERM $main_pid
ends_cleanly $main_pid "the program"
grep -q "^snooze $id " "$snoozes" || fail "the snooze was lost at the end"
checked=$(date -d "$(sed -n 's/^checked //p' "$snoozes")" +%s)
[ "$checked" -ge $(( ended_at - 120 )) ] ||
  fail "the end kept $(sed -n 's/^checked //p' "$snoozes") as the last minute tested, not the last tick's"

step "started again after the snooze's time: it comes back at once, and 9:30 does not fire again"
restart_at=$(( $(date -d "$until" +%s) + 1200 )) # twenty minutes after the first snooze's time
fake_start=$restart_at
real_start_ms=$(( $(date +%s%N) / 1000000 ))
launch program2.log env LD_PRELOAD="$faketime_lib" FAKETIME="@$(date -d "@$restart_at" '+%Y-%m-%d %H:%M:%S') x$speed" \
  FAKETIME_NO_CACHE=1 ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$program"
main_pid=$launched
waitfor "the snoozed alert back at the start" alert_up
shot snooze-after-restart
waitfor "the snooze gone from the snoozes file" not grep -q '^snooze ' "$snoozes"
# Closed with its access key: another alert in line (the reminder caught up again) would come now.
alert=$(alert_window)
xdotool windowfocus --sync "$alert"
sleep 0.5
xdotool key alt+c
waitfor "the alert closed" not alert_up
sleep 3
if alert_up; then shot snooze-double; fail "another alert came after the snoozed one: something fired twice"; fi

step "killed right after that, and started again: nothing comes"
kill -KILL $main_pid
waitfor "the program killed" ended $main_pid
fake_start=$(( restart_at + 300 ))
launch program3.log env LD_PRELOAD="$faketime_lib" FAKETIME="@$(date -d "@$fake_start" '+%Y-%m-%d %H:%M:%S') x$speed" \
  FAKETIME_NO_CACHE=1 ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$program"
main_pid=$launched
waitfor "the bell docked in the tray" docked
sleep 3
! alert_up || fail "an alert came again after the kill"
kill -TERM $main_pid
ends_cleanly $main_pid "the program"
echo "PASS"
