#pragma once

#include "app/store/Alarms.h"

#include <array>
#include <cstddef>
#include <string_view>

// The reminders document exactly as this program writes it: the declaration below, then
// "<Keldro><Reminders>", each reminder as "<Reminder>" and its five fields in order with nothing
// between the tags, then "</Reminders></Keldro>". Such a document is read here in one pass over
// its bytes, without building a tree; any other document is left to the general reader.
namespace store::WrittenForm {

inline constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";
// The fields' element names, in order (string literals, so each data() ends in a NUL).
inline constexpr std::array<std::string_view, 5> kFieldElements = {
    "ReminderName", "ReminderMessage", "ReminderType", "ReminderTime", "ReminderNotify"};

// Adds the document's reminders to `alarms`, filed and dropped by the rules of the general reader,
// and returns true; false as soon as the bytes depart from the written form in any way (a carriage
// return or NUL in a text, whitespace between tags, an attribute, a comment, anything after the
// root but whitespace), after which `alarms` holds part of the document and is to be dropped.
// The bytes are not changed.
bool read(const char* data, size_t size, Alarms& alarms);

} // namespace store::WrittenForm
