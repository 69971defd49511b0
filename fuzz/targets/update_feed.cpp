// The update feed: any bytes read without harm, within the size limit, and read the same way
// every time; only a document under the limit is taken for a feed, and an answer names a download
// only when the document has the elements that give one.
#include "app/menu/FeedDocument.h"
#include "fuzz/targets/FuzzCheck.h"

using namespace menu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString program = QStringLiteral("KeldroReminder");
    const std::optional<QString> read = readFeedDocument(bytes, program, QStringLiteral("3.0"));
    FUZZ_CHECK(read == readFeedDocument(bytes, program, QStringLiteral("3.0")), "the same answer twice");
    if (!read)
        return 0;
    FUZZ_CHECK(bytes.size() <= kMaxFeedBytes, "no feed from a document over the limit");
    const QString& answer = *read;
    if (answer.isEmpty())
        return 0;
    FUZZ_CHECK(bytes.contains("Updates") && bytes.contains("Apps") && bytes.contains("AppDownload"),
               "an answer only from a document with the feed's elements");
    FUZZ_CHECK(answer == answer.trimmed(), "an answer without white space around it");
    return 0;
}
