// Stores rows through the bound views in a loop, for the crash test to kill at any moment. Each
// store is announced ("? …") before it starts and acknowledged once it returned, one line each:
//   I KEY NAME     a row inserted          U KEY NAME     a row's name changed
//   B TAG          the five batch rows B0…B4 given one remark in one transaction
// Arguments: ROUND SEED. Runs in the folder of mang.mdb until killed.
#include "BoundView.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

[[noreturn]] void fail(const Status& status)
{
    say("E " + status.description());
    std::exit(3);
}

void must(const Status& status)
{
    if (!status)
        fail(status);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 1;
    const QString round = args.at(1);
    QRandomGenerator random(args.at(2).toUInt());

    BoundView view;
    view.setRecordSource("mang");
    must(view.refresh());
    const int remarks = view.columnIndex("备注");
    say("READY");
    for (int n = 0;; ++n) {
        const QString tag = QStringLiteral("%1_%2").arg(round).arg(n);
        switch (n % 3) {
        case 0: {
            const QString key = "K" + tag, name = "i" + tag;
            say(QStringLiteral("? I %1 %2").arg(key, name));
            must(view.addNew());
            must(view.setCurrentText("员工编号", key));
            must(view.setCurrentText("姓名", name));
            must(view.update());
            say(QStringLiteral("I %1 %2").arg(key, name));
            break;
        }
        case 1: {
            if (view.rows() <= 5)
                break;
            must(view.moveTo(5 + int(random.bounded(view.rows() - 5))));
            const QString key = view.currentText("员工编号"), name = "u" + tag;
            say(QStringLiteral("? U %1 %2").arg(key, name));
            must(view.setCurrentText("姓名", name));
            must(view.update());
            say(QStringLiteral("U %1 %2").arg(key, name));
            break;
        }
        case 2: {
            const QString remark = "b" + tag;
            for (int row = 0; row < 5; ++row)
                must(view.setText(row, remarks, remark));
            say("? B " + remark);
            must(view.updateBatch());
            say("B " + remark);
            break;
        }
        }
    }
}
