#pragma once

#include <QByteArray>

// Some calendar programs write a span of hours, minutes or seconds without the "T" the standard
// puts before them ("-P300S" for "-PT300S"), which the calendar library refuses, dropping the
// alarm's time. Such values of TRIGGER and DURATION lines are given their "T" before the file is
// read; nothing else is changed.
namespace calendar::LenientDurations {

// The data with those values mended; the data itself when none needs it.
QByteArray mended(const QByteArray& data);

} // namespace calendar::LenientDurations
