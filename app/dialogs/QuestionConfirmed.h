#pragma once

namespace dialogs {

// The answer of the last question asked through frmQuestion: true only when the user chose Yes.
// Callers set it to false before asking and read it when the dialog has closed.
bool& QuestionConfirmed();

} // namespace dialogs
