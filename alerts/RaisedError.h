#pragma once

#include "platform/Component.h"

#include <QString>

namespace dorlisk {

// An error raised inside the library. A routine that passes it on appends "+", its module word,
// "/" and its own name to the source, so that the source shows the trail of routines it passed.
// Every public entry point catches it and leaves it as the call's error information.
struct RaisedError
{
    platform::com::HResult number = platform::com::result::Fail;
    QString source;
    QString description;

    void appendToSource(const QString& routine) { source += routine; }
};

// The source of an error that starts in the library.
inline QString librarySource()
{
    return QStringLiteral("Dorlisk");
}

[[noreturn]] inline void raiseError(platform::com::HResult number, const QString& description)
{
    throw RaisedError{number, librarySource(), description};
}

} // namespace dorlisk
