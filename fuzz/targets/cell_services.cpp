// The cell service provider list: any bytes read without harm and within the list's limits, every
// listed name leads to a provider, and every provider's address can make an SMS destination.
#include "app/remote/CellServicesFile.h"
#include "fuzz/targets/FuzzCheck.h"

using namespace remote;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // parse returns nullopt for input it rejects, and the run ends there with no checks, so only
    // accepted lists reach the limits below.
    const std::optional<CellServicesFile::Providers> read = CellServicesFile::parse(bytes);
    if (!read)
        return 0;
    FUZZ_CHECK(read->names.size() <= CellServicesFile::kMaxProviders, "no more names than the limit");
    // The bound is at most, not equal, because the checks below only ask that each name reaches a
    // provider whose name matches it case-folded.
    FUZZ_CHECK(read->servers.Count() <= read->names.size(), "no provider that is not listed");
    for (const QString& name : read->names) {
        FUZZ_CHECK(name.size() <= CellServicesFile::kMaxTextLength, "a name within the limit");
        // simplified() trims the ends and turns each run of white space into one space, so the
        // name must be non-empty, have no white space at either end, and use only single plain
        // spaces inside: "Big Cell" passes, "Big\tCell" does not.
        FUZZ_CHECK(!name.isEmpty() && name == name.simplified(), "a name on one line, without blanks around");
        const CellServer* server = read->servers.Item(name);
        FUZZ_CHECK(server != nullptr, "a listed name leads to a provider");
        FUZZ_CHECK(server->ServerName().toCaseFolded() == name.toCaseFolded(),
                   "the provider a name leads to has that name");
        FUZZ_CHECK(server->ServerAddress().size() <= CellServicesFile::kMaxTextLength,
                   "an address within the limit");
        FUZZ_CHECK(CellServicesFile::isGateway(server->ServerAddress()),
                   "an address that can follow \"@\" in one notification entry");
    }
    // Providers are indexed by position from 1 to Count inclusive, not from 0.
    for (qsizetype i = 1; i <= read->servers.Count(); ++i)
        FUZZ_CHECK(read->names.contains(read->servers.Item(i)->ServerName()), "every provider is listed");
    return 0;
}
