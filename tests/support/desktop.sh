# Shared pieces of the desktop scripts, which run the whole program on a virtual X display: the
# work folder and the clean-up of everything started, the display, a session bus of the test's
# own, the notification daemon and the tray host, the program's isolated folders, and the helpers
# that find, wait for, click and photograph windows.
# Sourced by a bash script that runs under `set -euo pipefail` and sets `shots` (the folder for
# screenshots, empty for none) before it takes a picture.
#
# On failure, everything under $work named program*.log is shown; a script shows more by defining
# desktop_on_failure.

# Seconds any one step may take on a busy machine (not a timing).
limit=${KELDRO_DESKTOP_LIMIT:-90}

fail() { echo "FAIL: $*"; exit 1; }
step() { echo "-- $*"; }

# require_tools <tool...>: each tool must be on the PATH.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
  done
}

# The work folder, removed at the end, and the processes started, stopped at the end in the
# reverse order of their start (politely first, then for good).
work=$(mktemp -d)
pids=()
desktop_cleanup() {
  local status=$? i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  sleep 0.3
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -9 "${pids[i]}" 2>/dev/null || true; done
  if [ $status -ne 0 ]; then
    echo "--- program output"; cat "$work"/program*.log 2>/dev/null || true
    if declare -F desktop_on_failure >/dev/null; then desktop_on_failure || true; fi
  fi
  rm -rf "$work"
}
trap desktop_cleanup EXIT

# waitfor <description> <command...>: polls until the command succeeds, at most $limit seconds.
waitfor() {
  local what=$1; shift
  waitfor_within "$what" "$limit" "$@"
}
# waitfor_within <description> <seconds> <command...>: the same with a limit of its own.
waitfor_within() {
  local what=$1 seconds=$2; shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || fail "waited too long for: $what"
    sleep 0.1
  done
}
# not <command...>: succeeds when the command fails (for waitfor).
not() { ! "$@"; }
# ended <pid>: the process is gone.
ended() { ! kill -0 "$1" 2>/dev/null; }
# launch <log name> <command...>: starts the command in the background with its output in
# $work/<log name>; its pid is in $launched and is stopped at the end.
launch() {
  local log=$1; shift
  "$@" >"$work/$log" 2>&1 &
  launched=$!
  pids+=("$launched")
}
# ends_cleanly <pid> <description>: waits for the process to end and wants status 0.
ends_cleanly() {
  local pid=$1 what=$2 status
  waitfor "$what to end" ended "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  [ $status -eq 0 ] || fail "$what ended with status $status"
}

# The display, on a number the server chooses itself, and Qt on it through xcb.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  waitfor "the virtual display" test -s "$work/display"
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
}

# A session bus of the test's own: no desktop around the test answers for the tray or the
# notifications.
start_session_bus() {
  eval "$(dbus-launch --sh-syntax)"
  pids+=("$DBUS_SESSION_BUS_PID")
}

# start_dunst [configuration]: the notification daemon on the session bus, once it owns its name.
start_dunst() {
  if [ $# -gt 0 ]; then
    dunst -config "$1" >"$work/dunst.log" 2>&1 &
  else
    dunst >"$work/dunst.log" 2>&1 &
  fi
  pids+=($!)
  waitfor "the notification daemon" notifications_owned
}
notifications_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications | grep -q true
}

# The tray host (trayer), docked at the bottom right; its window is in $panel.
start_trayer() {
  trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true --transparent false \
    --tint 0x2c4a76 >"$work/trayer.log" 2>&1 &
  pids+=($!)
  waitfor "the tray host" panel_shown
  panel=$(panel_id)
}
panel_id() { xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {print $1; exit}'; }
panel_shown() { [ -n "$(panel_id)" ]; }

# The program's own settings, reminders and runtime folder, apart from everything else.
isolate_folders() {
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
  export KELDRO_DATA_DIR="$work/reminders"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$KELDRO_DATA_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  registry="$XDG_CONFIG_HOME/Keldro/registry.json"
}

# Windows.
top_window() { # <title>: a top-level window with exactly this title
  xwininfo -root -children | grep -F " \"$1\": (" | awk '{print $1; exit}'
}
has_top_window() { [ -n "$(top_window "$1")" ]; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
unmapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsUnMapped'; }
gone_or_unmapped() { ! xwininfo -id "$1" >/dev/null 2>&1 || xwininfo -id "$1" | grep -q 'Map State: IsUnMapped'; }
not_viewable() { ! viewable "$1"; }
shown() { # <title>: a top-level window with this title, on screen
  local w; w=$(top_window "$1"); [ -n "$w" ] && viewable "$w"
}
gone() { # <title>: no top-level window with this title on screen
  local w; w=$(top_window "$1"); [ -z "$w" ] || ! viewable "$w"
}
origin() { # <window>: absolute x y of its top-left corner
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
size() { # <window>: its width x height
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}
# The program's message boxes ("Keldro Reminder", 372 by 117).
box_window() { xwininfo -root -children | awk '/"Keldro Reminder": \("KeldroReminder"/ && / 372x117\+/ {print $1; exit}'; }
box_up() { local b; b=$(box_window); [ -n "$b" ] && viewable "$b"; }
box_exists() { [ -n "$(box_window)" ]; }

# The bell in trayer's panel: a window of class "KeldroReminder" (its instance name is that of the
# executable, which differs once installed).
icon_window() { xwininfo -tree -id "$panel" | awk '/ "KeldroReminder"\)/ {print $1; exit}'; }
docked() { [ -n "$(icon_window)" ]; }

# Pointer and pictures.
click_at() { xdotool mousemove "$1" "$2" sleep 0.2 click "${3:-1}"; }
double_click_icon() {
  local icon x y; icon=$(icon_window)
  read -r x y < <(origin "$icon")
  xdotool mousemove $((x + 11)) $((y + 11)) sleep 0.2 click --repeat 2 --delay 90 1
  xdotool mousemove 10 10
}
shot() { [ -n "${shots:-}" ] && mkdir -p "$shots" && import -window root "$shots/$1.png" || true; }

# setting <value name>: the stored text, without its terminator (the store writes one field a line).
setting() {
  [ -f "$registry" ] || return 0
  awk -v name="\"$1\": {" '
    index($0, name) { found = 1; next }
    found && /"data":/ {
      sub(/^[^:]*: *"/, ""); sub(/",? *$/, ""); sub(/\\u0000$/, ""); printf "%s", $0; exit
    }' "$registry"
}
