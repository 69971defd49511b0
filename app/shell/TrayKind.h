#pragma once

namespace shell::TrayKind {

// Whether the tray icons made now go to a tray of the D-Bus kind (StatusNotifierItem, as on KDE
// Plasma, on GNOME with the AppIndicator extension and on other panels of that kind). Their hosts
// report a single activation and never a double-click, and ask the program for its menu; trays of
// the older kind (XEmbed, the Windows notification area) report the mouse as it is. Asked when the
// icon is made, since that is when the platform chooses the tray it uses.
bool isStatusNotifierTray();

} // namespace shell::TrayKind
