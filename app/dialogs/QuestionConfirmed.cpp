/*
 * A single flag for the whole program, false until set.
 */
#include "app/dialogs/QuestionConfirmed.h"

namespace dialogs {

bool& QuestionConfirmed()
{
    static bool confirmed = false;
    return confirmed;
}

} // namespace dialogs
