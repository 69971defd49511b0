#pragma once

#include <QByteArray>
#include <QString>

namespace menu {

// The largest feed document that is read at all.
constexpr qint64 kMaxFeedBytes = 1024 * 1024;

// Reads a fetched feed. Of the first "Updates/Apps", every application element is looked at in
// document order; one whose AppName is `appName` and whose AppVersion differs from `versionText`
// (both exact, case counts) gives its AppDownload, and a later one overrides an earlier one. An
// element that lacks one of the three is passed over. Empty when nothing matches or the document
// is of no use: larger than kMaxFeedBytes, not well formed, or declaring a document type.
QString readFeedDocument(const QByteArray& document, const QString& appName, const QString& versionText);

} // namespace menu
