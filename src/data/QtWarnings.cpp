#include "QtWarnings.h"

#include <QLoggingCategory>

void keepQtWarningsFromUser()
{
    // Rules from QT_LOGGING_RULES are applied after these and so win.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false\n*.critical=false"));
}
