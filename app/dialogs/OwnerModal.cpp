/*
 * Makes the dialog window-modal before running its event loop, so exec blocks only its owner.
 */
#include "app/dialogs/OwnerModal.h"

#include <QDialog>

namespace dialogs {

int execOwnerModal(QDialog& dialog)
{
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec();
}

} // namespace dialogs
