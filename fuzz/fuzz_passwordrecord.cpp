// The password-record check on any stored value: a plain text matches only itself, a null
// matches nothing, and a hash-form record never crashes the check.
#include "FuzzSupport.h"
#include "PasswordRecord.h"

#include <QRegularExpression>

namespace {

// A record within the check's bounds may still cost a quarter of a gigabyte and half a second
// to verify, so the fuzzer verifies only against cheap parameters (or ones the check refuses).
bool cheap(const QString& record)
{
    static const QRegularExpression cost(QStringLiteral("m=(\\d{1,9}),t=(\\d{1,9})"));
    const QRegularExpressionMatch m = cost.match(record);
    return !m.hasMatch() || (m.captured(1).toLongLong() <= 1024 && m.captured(2).toLongLong() <= 2)
        || m.captured(1).toLongLong() > 262144;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = fuzzText(data, size);
    const qsizetype split = input.indexOf(QChar(0));
    const QString record = split < 0 ? input : input.left(split);
    const QString password = split < 0 ? input : input.mid(split + 1);

    FUZZ_REQUIRE(!PasswordRecord::matches(QVariant(), password));
    if (!PasswordRecord::isHash(record)) {
        FUZZ_REQUIRE(PasswordRecord::matches(record, password) == (record == password));
        FUZZ_REQUIRE(PasswordRecord::matches(record, record));
        FUZZ_REQUIRE(PasswordRecord::needsRehash(record));
        return 0;
    }
    (void)PasswordRecord::needsRehash(record);
    if (cheap(record) && PasswordRecord::matches(record, password))
        FUZZ_REQUIRE(PasswordRecord::isHash(record));
    return 0;
}
