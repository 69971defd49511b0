#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace dorlisk::snooze {

// How long a snooze can last, in minutes, in their natural order.
QList<int> lengths();

// The caption of a length in the choice: "5 minutes", "1 hour".
QString caption(int minutes);

// The lengths as offered: the one chosen last first, the others in their natural order. A last
// choice that is not one of the lengths changes nothing.
QList<int> offeredOrder(std::optional<int> lastChosen);

// Where the user's last choice is kept, in the per-user settings store.
QString settingsKey();
QString lastChosenValueName();

// The length the user chose last, from the settings store; nothing when none was kept or what is
// kept is not one of the lengths.
std::optional<int> lastChosen();
// Keeps the user's choice for the next time.
void rememberChosen(int minutes);

} // namespace dorlisk::snooze
