#include "SongFamily.h"

#include <QFont>
#include <QStringList>

#include <mutex>

namespace SongFamily {

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitutions(QStringLiteral("宋体"),
            { QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"), QStringLiteral("HanaMinA"),
                QStringLiteral("HanaMinB"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                QStringLiteral("WenQuanYi Zen Hei") });
    });
}

} // namespace SongFamily
