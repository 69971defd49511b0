#pragma once

class QDialog;

namespace dialogs {

// Shows a dialog modally to its owner window only and returns its result once it has closed.
// Only the owner (and the owner's own owners) wait for it: the tray, the other windows and a
// reminder's alert stay usable the whole time. A dialog without an owner holds up no window.
// Every dialog of the program is shown this way, never application-modal.
//
// When the program ends while the dialog is open (its exit sequence leaves every event loop), the
// dialog goes and the result is QDialog::Rejected.
int execOwnerModal(QDialog& dialog);

} // namespace dialogs
