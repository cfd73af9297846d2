#include "TaxScale.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

constexpr qint64 kFenPerYuan = 100;

// A non-negative amount with at most two decimals, within what anyone is paid.
std::optional<qint64> amountOf(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("^([0-9]{1,12})(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch m = amount.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString fraction = m.captured(2).leftJustified(2, QLatin1Char('0'));
    return m.captured(1).toLongLong() * kFenPerYuan + fraction.toLongLong();
}

std::optional<double> readRate(const QString& text)
{
    static const QRegularExpression rate(QStringLiteral("^([0-9]{1,3}(?:\\.[0-9]{1,6})?)%?$"));
    const QRegularExpressionMatch m = rate.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double value = m.captured(1).toDouble();
    return value <= 100 ? std::optional<double>(value) : std::nullopt;
}

QString lineError(int line, const QString& what) { return QStringLiteral("第 %1 行：%2").arg(line).arg(what); }

// A scale being read, with the lines its parts came from for the messages.
struct Reading {
    TaxScale scale;
    int nameLine = 0;
    bool hasFrom = false, hasMethod = false, hasDeduction = false;
    int lastBracketLine = 0;
};

QString incomplete(const Reading& r)
{
    QStringList missing;
    if (!r.hasFrom)
        missing << QStringLiteral("from");
    if (!r.hasMethod)
        missing << QStringLiteral("method");
    if (!r.hasDeduction)
        missing << QStringLiteral("deduction");
    if (r.scale.brackets.isEmpty())
        missing << QStringLiteral("bracket");
    if (!missing.isEmpty())
        return lineError(r.nameLine, QStringLiteral("税率表“%1”缺少 %2。").arg(r.scale.name, missing.join("、")));
    if (r.scale.brackets.last().upperFen)
        return lineError(
            r.lastBracketLine, QStringLiteral("税率表“%1”的最高一级须没有上限（写作 -）。").arg(r.scale.name));
    return {};
}

} // namespace

namespace TaxScales {

QString methodWord(TaxMethod method)
{
    return method == TaxMethod::Cumulative ? QStringLiteral("cumulative") : QStringLiteral("monthly");
}

std::optional<qint64> readAmount(const QString& text) { return amountOf(text); }

QString amountText(qint64 fen)
{
    QString text = QString::number(fen / kFenPerYuan);
    if (const qint64 rest = fen % kFenPerYuan; rest != 0) {
        text += QLatin1Char('.') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
        if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    return text;
}

Result<QList<TaxScale>> read(const QString& text)
{
    QList<TaxScale> scales;
    std::optional<Reading> current;
    QSet<QString> names;
    const auto finish = [&]() -> QString {
        if (!current)
            return {};
        if (QString problem = incomplete(*current); !problem.isEmpty())
            return problem;
        scales << current->scale;
        return {};
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QStringList words = lines.at(i)
                                      .section(QLatin1Char('#'), 0, 0)
                                      .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString& key = words.first();
        const auto wrongCount = [&](int wanted) {
            return lineError(line,
                QStringLiteral("“%1”后面应有 %2 项，这一行有 %3 项。").arg(key).arg(wanted).arg(words.size() - 1));
        };
        if (key == QLatin1String("name")) {
            if (QString problem = finish(); !problem.isEmpty())
                return Status::failure(problem);
            if (words.size() != 2)
                return Status::failure(wrongCount(1));
            const QString& name = words.at(1);
            if (name.compare(kBuiltIn, Qt::CaseInsensitive) == 0)
                return Status::failure(
                    lineError(line, QStringLiteral("“%1”是程序原有税率表的名字，不能再用。").arg(name)));
            if (name.size() > 40)
                return Status::failure(lineError(line, QStringLiteral("税率表的名字最长 40 个字。")));
            if (names.contains(name))
                return Status::failure(lineError(line, QStringLiteral("税率表“%1”出现了两次。").arg(name)));
            names.insert(name);
            current = Reading();
            current->scale.name = name;
            current->nameLine = line;
            continue;
        }
        if (!current)
            return Status::failure(lineError(line, QStringLiteral("税率表须以“name 名字”一行开始。")));
        Reading& r = *current;
        if (key == QLatin1String("from")) {
            if (words.size() != 2)
                return Status::failure(wrongCount(1));
            const std::optional<PayMonth> month = readIsoMonth(words.at(1));
            if (!month)
                return Status::failure(
                    lineError(line, QStringLiteral("“%1”不是月份，应写作 年-月，如 2019-01。").arg(words.at(1))));
            if (r.hasFrom)
                return Status::failure(lineError(line, QStringLiteral("from 只能有一行。")));
            r.scale.from = *month;
            r.hasFrom = true;
        } else if (key == QLatin1String("method")) {
            if (words.size() != 2)
                return Status::failure(wrongCount(1));
            if (words.at(1) != QLatin1String("monthly") && words.at(1) != QLatin1String("cumulative"))
                return Status::failure(lineError(line,
                    QStringLiteral("计税方法“%1”不认识，应为 monthly（按月）或 cumulative（累计预扣）。")
                        .arg(words.at(1))));
            if (r.hasMethod)
                return Status::failure(lineError(line, QStringLiteral("method 只能有一行。")));
            r.scale.method = words.at(1) == QLatin1String("cumulative") ? TaxMethod::Cumulative : TaxMethod::Monthly;
            r.hasMethod = true;
        } else if (key == QLatin1String("deduction")) {
            if (words.size() != 2)
                return Status::failure(wrongCount(1));
            const std::optional<qint64> fen = amountOf(words.at(1));
            if (!fen)
                return Status::failure(lineError(
                    line, QStringLiteral("减除费用“%1”不是金额（不小于 0，最多两位小数）。").arg(words.at(1))));
            if (r.hasDeduction)
                return Status::failure(lineError(line, QStringLiteral("deduction 只能有一行。")));
            r.scale.deductionFen = *fen;
            r.hasDeduction = true;
        } else if (key == QLatin1String("bracket")) {
            if (words.size() != 4)
                return Status::failure(wrongCount(3));
            if (!r.scale.brackets.isEmpty() && !r.scale.brackets.last().upperFen)
                return Status::failure(lineError(line, QStringLiteral("没有上限的一级须是最后一级。")));
            TaxBracket bracket;
            if (words.at(1) != QLatin1String("-")) {
                const std::optional<qint64> upper = amountOf(words.at(1));
                if (!upper || *upper == 0)
                    return Status::failure(lineError(
                        line, QStringLiteral("上限“%1”不是大于 0 的金额（最高一级写作 -）。").arg(words.at(1))));
                if (!r.scale.brackets.isEmpty() && *upper <= *r.scale.brackets.last().upperFen)
                    return Status::failure(lineError(line,
                        QStringLiteral("上限 %1 不大于上一级的上限 %2：各级上限须逐级增大。")
                            .arg(words.at(1), amountText(*r.scale.brackets.last().upperFen))));
                bracket.upperFen = upper;
            }
            const std::optional<double> rate = readRate(words.at(2));
            if (!rate)
                return Status::failure(
                    lineError(line, QStringLiteral("税率“%1”不在 0 到 100（百分数）之间。").arg(words.at(2))));
            const std::optional<qint64> quick = amountOf(words.at(3));
            if (!quick)
                return Status::failure(lineError(
                    line, QStringLiteral("速算扣除数“%1”不是金额（不小于 0，最多两位小数）。").arg(words.at(3))));
            bracket.ratePercent = *rate;
            bracket.quickDeductionFen = *quick;
            r.scale.brackets << bracket;
            r.lastBracketLine = line;
        } else {
            return Status::failure(lineError(
                line, QStringLiteral("不认识“%1”：每行应以 name、from、method、deduction 或 bracket 开始。").arg(key)));
        }
    }
    if (QString problem = finish(); !problem.isEmpty())
        return Status::failure(problem);
    if (scales.isEmpty())
        return Status::failure(QStringLiteral("没有税率表：文件中没有“name 名字”一行。"));
    return scales;
}

QString write(const TaxScale& scale)
{
    QStringList lines;
    lines << QStringLiteral("name %1").arg(scale.name) << QStringLiteral("from %1").arg(scale.from.text())
          << QStringLiteral("method %1").arg(methodWord(scale.method))
          << QStringLiteral("deduction %1").arg(amountText(scale.deductionFen));
    for (const TaxBracket& b : scale.brackets)
        lines << QStringLiteral("bracket %1 %2 %3")
                     .arg(b.upperFen ? amountText(*b.upperFen) : QStringLiteral("-"),
                         QString::number(b.ratePercent, 'g', 15), amountText(b.quickDeductionFen));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

const QList<TaxScale>& shipped()
{
    static const QList<TaxScale> scales = [] {
        QFile file(QStringLiteral(":/tax/tax-scales.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return QList<TaxScale>(); // a build without its resource: the test of the shipped scales says so
        return TaxScales::read(QString::fromUtf8(file.readAll())).valueOr({});
    }();
    return scales;
}

} // namespace TaxScales
