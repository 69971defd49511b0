#pragma once

#include "app/store/Alarms.h"

#include <QByteArray>
#include <memory>

// The reminders document: an XML declaration for ISO-8859-1, the root "Keldro", one "Reminders"
// element, and one "Reminder" per record holding "ReminderName", "ReminderMessage",
// "ReminderType", "ReminderTime" and "ReminderNotify" in that order. Pure conversion; no files.
namespace store::RemindersXml {

// The whole document for the collection, encoded in ISO-8859-1. Characters beyond ISO-8859-1 are
// written as character references, and so is a carriage return so that line breaks survive
// end-of-line normalisation. Characters that XML cannot carry at all are dropped.
QByteArray write(const Alarms& alarms);

struct ReadResult
{
    // False when the bytes are not a well-formed XML document.
    bool wellFormed = false;
    // True when the document is a reminders document (root element "Keldro").
    bool recognised = false;
    std::unique_ptr<Alarms> alarms = std::make_unique<Alarms>();
};

// Reads the records from the first "Reminders" element under the root "Keldro". Every child
// element of it is one reminder, whatever its name; a child lacking one of the five fields yields
// nothing, and a later child whose name repeats an earlier one (without regard to case) is
// dropped. Each record is filed under "k" followed by its name. Entities declared in a document
// type are never expanded. The buffer is used as scratch space.
ReadResult read(QByteArray bytes);
// The same from `size` bytes at `data`, which are likewise used as scratch space.
ReadResult read(char* data, size_t size);

// The general reader alone: the whole document parsed into a tree, whatever its form. read() takes
// a shorter way through a document in the form write() produces, with the same result.
ReadResult readTree(QByteArray bytes);
ReadResult readTree(char* data, size_t size);

} // namespace store::RemindersXml
