/*
 * Finds the file that holds this code by asking dladdr which loaded object contains a local
 * function's address.
 */
#include "alerts/ModulePath.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace dorlisk {
namespace {

void anchor() {}

} // namespace

QString modulePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&anchor), &info) == 0 || !info.dli_fname)
        return {};
    const QString path = QFile::decodeName(info.dli_fname);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Falls back to the absolute path when resolving links gives nothing.
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

} // namespace dorlisk
