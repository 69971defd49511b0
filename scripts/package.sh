#!/usr/bin/env bash
# Builds the Debian package (optimised, installed under /usr) with CPack and checks what it holds.
# The package is left in build-package/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELDRO_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-package
rm -f build-package/keldro-reminder_*.deb
(cd build-package && cpack -G DEB)
package=$(ls build-package/keldro-reminder_*.deb)

# Everything an installed program needs, where a desktop looks for it.
contents=$(dpkg-deb -c "$package")
echo "$contents"
status=0
for path in \
  ./usr/bin/keldro-reminder \
  ./usr/lib/keldro-reminder/KeldroReminder \
  ./usr/lib/keldro-reminder/libDorlisk.so \
  ./usr/lib/keldro-reminder/libKeldroOnline.so \
  ./usr/share/keldro-reminder/CellServices.xml \
  ./usr/share/applications/keldro-reminder.desktop \
  ./usr/share/icons/hicolor/scalable/apps/keldro-reminder.svg \
  ./etc/xdg/autostart/keldro-reminder.desktop; do
  echo "$contents" | awk '{print $6}' | grep -qxF "$path" || { echo "MISSING: $path"; status=1; }
done
echo "$contents" | grep -qF './usr/bin/keldro-reminder -> ../lib/keldro-reminder/KeldroReminder' ||
  { echo "WRONG: ./usr/bin/keldro-reminder does not lead to the program"; status=1; }

# The desktop entries are valid and start the installed program.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
for entry in usr/share/applications/keldro-reminder.desktop etc/xdg/autostart/keldro-reminder.desktop; do
  desktop-file-validate "$unpacked/$entry" || status=1
  # The application entry takes the calendar files it is opened with (%F); the autostart entry none.
  grep -qxE 'Exec=/usr/bin/keldro-reminder( %F)?' "$unpacked/$entry" || { echo "WRONG: Exec= in $entry"; status=1; }
done
dpkg-deb -f "$package" Package Version Depends
[ $status -eq 0 ] && echo "package $package: PASS"
exit $status
