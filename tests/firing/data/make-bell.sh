#!/usr/bin/env bash
# Makes bell.mp3, the sound the firing tests play: three seconds of an 880 Hz tone, mono, 22.05 kHz,
# 16 kbit/s (about 6 KB). Needs gst-launch-1.0 (Debian: gstreamer1.0-tools) with the lame encoder
# (gstreamer1.0-plugins-good). The file is kept in the repository; run this only to make it again.
set -euo pipefail
cd "$(dirname "$0")"
gst-launch-1.0 -q audiotestsrc wave=sine freq=880 num-buffers=60 samplesperbuffer=1102 \
  ! audio/x-raw,rate=22050,channels=1 ! audioconvert \
  ! lamemp3enc target=bitrate bitrate=16 cbr=true ! xingmux ! filesink location=bell.mp3
