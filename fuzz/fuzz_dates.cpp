// The date reader of the record form and the query screens: a date read and written reads back equal, and what a date
// column stores is that written form.
#include "FuzzSupport.h"
#include "Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString typed = fuzzText(data, size);
    const QDate date = Values::parseDate(typed);
    const ColumnDef column { QStringLiteral("出生日期"), ColumnType::Date };
    const Result<QVariant> stored = Values::toStored(column, typed);
    if (typed.isEmpty()) {
        FUZZ_REQUIRE(stored.ok() && stored->isNull());
        return 0;
    }
    FUZZ_REQUIRE(stored.ok() == date.isValid());
    if (!date.isValid())
        return 0;
    const QString written = Values::dateText(date);
    FUZZ_REQUIRE(Values::parseDate(written) == date);
    FUZZ_REQUIRE(Values::dateText(Values::parseDate(written)) == written);
    FUZZ_REQUIRE(stored->toString() == written);
    FUZZ_REQUIRE(Values::toText(ColumnType::Date, *stored) == written);
    return 0;
}
