// The connection-string reader: the data source is one trimmed value without a separator, and
// a string built around a value gives that value back.
#include "ConnectionStrings.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    const QString source = ConnectionStrings::dataSource(text);
    FUZZ_REQUIRE(!source.contains(';'));
    FUZZ_REQUIRE(source == source.trimmed());
    FUZZ_REQUIRE(source.isEmpty() || text.contains(source));

    QString value = text;
    value.remove(';');
    value = value.trimmed();
    const QString built
        = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False").arg(value);
    FUZZ_REQUIRE(ConnectionStrings::dataSource(built) == value);
    return 0;
}
