#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Keldro Reminder need.
# Idempotent and non-interactive: it only asks apt for what is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libpugixml-dev libgl-dev
  libxcb1-dev # the start-up benchmark watches the tray host
  # package: the Debian package's library dependencies, and a check of its desktop entries
  dpkg-dev file desktop-file-utils
  # test: a StatusNotifierItem tray (watcher and host)
  haskell-status-notifier-item-utils haskell-gtk-sni-tray-utils
  # run: media playback (MP3 through GStreamer), tray and notifications
  libqt6multimedia6 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
  gstreamer1.0-libav
  # test: moves the clock of the running program (the desktop test of a late alert; the soak
  # benchmark's sped-up day)
  libfaketime
  # test: the time zones the clock's minutes are checked in
  tzdata
  # test: a virtual display with a tray host and a notification daemon, TLS test certificates
  xvfb xauth trayer dunst dbus dbus-x11 x11-utils xdotool imagemagick openssl fonts-dejavu-core
  # fuzzing: clang with libFuzzer and the sanitizers' runtimes
  clang libclang-rt-dev
  # build and run: libical reads and writes calendar files (iCalendar) for the import and export
  libical-dev libical3
  # test: calcurse, a calendar program of the terminal, writes calendar files the import reads
  # and reads the files the export writes
  calcurse
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
