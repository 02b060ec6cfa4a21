// The address cleaning of the run record: whatever the text, the kept address holds no
// query, no fragment and no user information, and what follows a "?" or "#" never changes it.

#include <QUrl>

#include "FuzzChecks.h"
#include "record/RunEvent.h"

namespace lumtrell::fuzz {
namespace {

void CheckKept(const QString& kept, const std::string& of) {
    FUZZ_CHECK(!kept.contains(u'?'), "a query kept of " + of + ": " + Shown(kept));
    FUZZ_CHECK(!kept.contains(u'#'), "a fragment kept of " + of + ": " + Shown(kept));
}

void CheckText(const QString& address) {
    const QString kept = AddressForRecord(address);
    CheckKept(kept, Shown(address));
    FUZZ_CHECK(kept.size() <= address.size(), "longer than " + Shown(address));
    FUZZ_CHECK(AddressForRecord(kept) == kept, "kept again differs for " + Shown(address));
}

}  // namespace
}  // namespace lumtrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell;
    using namespace lumtrell::fuzz;
    FuzzedDataProvider input(data, size);
    const QString address = QString::fromUtf8(TakeBytes(input, 512));
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QString secret = QString::fromUtf8(rest.data(), qsizetype(rest.size()));

    CheckText(address);
    CheckKept(AddressForRecord(QUrl(address)), Shown(address));

    // Whatever follows a "?" or "#" of an address without either changes nothing.
    if (!address.contains(u'?') && !address.contains(u'#')) {
        for (const QChar cut : {QChar(u'?'), QChar(u'#')}) {
            FUZZ_CHECK(AddressForRecord(address + cut + secret) == AddressForRecord(address),
                       "what follows " + Shown(QString(cut)) + " shows for " + Shown(address));
        }
    }
    // A user name and password before a host are never kept.
    const QString host = QStringLiteral("forum.test");
    if (!secret.isEmpty() && !secret.contains(u'/') && !secret.contains(u'?') &&
        !secret.contains(u'#') && !secret.contains(u'@') && !secret.contains(u'\\') &&
        !address.contains(u'?') && !address.contains(u'#')) {
        const QString withUser =
            QStringLiteral("http://") + secret + QStringLiteral("@") + host + QStringLiteral("/") + address;
        const QString kept = AddressForRecord(withUser);
        FUZZ_CHECK(kept.startsWith(QStringLiteral("http://") + host + QStringLiteral("/")),
                   "user information kept of " + Shown(withUser) + ": " + Shown(kept));
    }
    return 0;
}
