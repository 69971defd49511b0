#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace menu {

// The largest feed document that is read at all.
constexpr qint64 kMaxFeedBytes = 1024 * 1024;

// Reads a fetched feed. Nothing when the document is no update feed: larger than kMaxFeedBytes,
// not well formed, declaring a document type, or with a document element other than "Updates".
// Of an update feed, every application element of the first "Updates/Apps" is looked at in
// document order; one whose AppName is `appName` and whose AppVersion differs from `versionText`
// (both exact, case counts) gives its AppDownload, and a later one overrides an earlier one. An
// element that lacks one of the three is passed over. The empty text when no element matches.
std::optional<QString> readFeedDocument(const QByteArray& document, const QString& appName,
                                        const QString& versionText);

} // namespace menu
