/*
 * Hands out the "SelectReminder" setting once: a non-blank value is returned and cleared, a blank
 * one left alone.
 */
#include "app/store/SelectReminder.h"

#include "app/settings/Settings.h"

namespace store {

QString takeSelectReminder()
{
    const QString value = settings::GetSetting(QStringLiteral("SelectReminder"));
    if (value.trimmed().isEmpty())
        return {};
    settings::SaveSetting(QStringLiteral("SelectReminder"), QString());
    return value;
}

} // namespace store
