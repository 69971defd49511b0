#!/usr/bin/env bash
# Writes app/shell/startup-order.txt: the program's own functions that run while it starts and
# settles in the tray, in the order they first run. The release link lays them out side by side
# (app/shell/CMakeLists.txt), so that start-up reads a few pages of the program's code instead of a
# page here and there across all of it. Run it again after start-up changes much; a list that has
# fallen behind costs memory, never correctness.
#
# It builds an optimised program, starts it under callgrind on a virtual display with a tray host,
# a notification daemon and a few reminders, and reads which of its functions ran.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./scripts/install-deps.sh
if ! command -v valgrind >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get install -y -qq --no-install-recommends valgrind
fi
# Built as it would be without a list: valgrind reads code only from the usual section.
build=${KELDRO_ORDER_BUILD_DIR:-build-order}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELDRO_BUILD_TESTS=OFF -DKELDRO_STARTUP_ORDER=OFF
cmake --build "$build" --target KeldroReminder

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display, a session bus and a tray host of its own.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | head -2)
bus_address=$(echo "$bus" | sed -n 1p)
pids+=("$(echo "$bus" | sed -n 2p)")
DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=$bus_address trayer --edge top --align right >/dev/null 2>&1 &
pids+=($!)
DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=$bus_address dunst >/dev/null 2>&1 &
pids+=($!)
sleep 1

# A home of its own, with reminders of each kind.
for folder in config data runtime reminders; do mkdir -p "$work/$folder"; done
chmod 700 "$work/runtime"
cat >"$work/reminders/Reminders.xml" <<'XML'
<?xml version="1.0" encoding="ISO-8859-1"?><Keldro><Reminders><Reminder><ReminderName>Dentist</ReminderName><ReminderMessage>Call the dentist</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>3-5-2027 9:30 AM</ReminderTime><ReminderNotify>/home/me/bell.mp3;me@example.com;</ReminderNotify></Reminder><Reminder><ReminderName>Walk</ReminderName><ReminderMessage>Walk the dog</ReminderMessage><ReminderType>2</ReminderType><ReminderTime>3-5-2027 6:45 PM</ReminderTime><ReminderNotify></ReminderNotify></Reminder><Reminder><ReminderName>Gym</ReminderName><ReminderMessage>Go to the gym</ReminderMessage><ReminderType>3</ReminderType><ReminderTime>3-9-2026 6:15 AM</ReminderTime><ReminderNotify></ReminderNotify></Reminder><Reminder><ReminderName>Rent</ReminderName><ReminderMessage>Pay the rent</ReminderMessage><ReminderType>4</ReminderType><ReminderTime>3-1-2026 9:00 AM</ReminderTime><ReminderNotify>me@example.com;</ReminderNotify></Reminder></Reminders></Keldro>
XML

profile=$work/callgrind.out
env DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="$bus_address" QT_QPA_PLATFORM=xcb \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
  KELDRO_DATA_DIR="$work/reminders" \
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$profile" \
  "$build/bin/KeldroReminder" >"$work/program.log" 2>&1 &
program=$!
pids+=($program)
# Start-up under callgrind takes some seconds; a minute covers it and the first clock tick.
sleep "${KELDRO_ORDER_SECONDS:-70}"
callgrind_control -d "$program" >/dev/null
sleep 2
kill "$program"
wait "$program" 2>/dev/null || true

# Functions of the program itself, in the order of their first appearance in the profile. The XML
# reader comes from a library built as one section; listing it would move all of it to the front.
profiles=("$profile".*)
awk '
  function define(kind, text,    id, name) {
    id = text; sub(/\).*/, "", id); sub(/^\(/, "", id)
    name = text; if (!sub(/^\([0-9]+\) /, "", name)) name = ""
    if (name != "") names[kind id] = name
    return names[kind id]
  }
  /^ob=/  { current = define("o", substr($0, 4)); callee = ""; next }
  /^cob=/ { callee = define("o", substr($0, 5)); next }
  /^fn=/  { f = define("f", substr($0, 4)); callee = ""; if (current ~ /\/KeldroReminder$/) keep(f); next }
  /^cfn=/ { f = define("f", substr($0, 5)); object = callee != "" ? callee : current; callee = "";
            if (object ~ /\/KeldroReminder$/) keep(f); next }
  function keep(f) {
    sub(/\047[0-9]+$/, "", f)
    # A complete object'"'"'s constructor or destructor is the base one'"'"'s code under another name.
    sub(/C1E/, "C2E", f)
    sub(/D1Ev$/, "D2Ev", f)
    if (f == "" || f ~ /^0x/ || f ~ /^_ZN?K?4pugi/ || f == "(below main)" || (f in seen)) return
    seen[f] = 1; print f
  }
' "${profiles[@]}" >"$work/order.txt"
count=$(wc -l <"$work/order.txt")
if [ "$count" -lt 50 ]; then
  echo "the profile named only $count functions; see $work/program.log" >&2
  trap - EXIT
  exit 1
fi
{
  echo "# The program's functions that run at start-up, laid out together by the release link."
  echo "# Made by scripts/startup-order.sh; names not found in a build are passed over."
  cat "$work/order.txt"
} >"$root/app/shell/startup-order.txt"
echo "app/shell/startup-order.txt: $count functions"
