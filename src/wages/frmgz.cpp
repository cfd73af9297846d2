// Wage records grid: create, edit, delete and browse the wage records of every employee.
#include "frmgz.h"

#include "BoundView.h"
#include "ComboBox.h"
#include "DataGrid.h"
#include "Frames.h"
#include "Messages.h"
#include "NavigationBar.h"
#include "Schema.h"
#include "ScreenRegistry.h"
#include "ScreenRows.h"
#include "Steps.h"
#include "TextBox.h"
#include "Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const int kDetailRowsPerColumn = 6;

QPushButton* stripButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(twipsToPixels(1095), twipsToPixels(300));
    return button;
}

} // namespace

const QStringList& frmgz::columnNames() { return Schema::wageGridColumns(); }

frmgz::frmgz(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmgz"));
    // A single blank: an empty title would make the window manager show the program's name.
    setWindowTitle(QStringLiteral(" "));
    setClientSizeInTwips(this, 9060, 7380);
    setFixedSize(size());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    move(origin + QPoint(twipsToPixels(1095), twipsToPixels(435)));

    datPrimaryRS = new BoundView(ConnectionStrings::kWageGrid, this);
    datPrimaryRS->setObjectName(QStringLiteral("datPrimaryRS"));
    datPrimaryRS->setRecordSource(QStringLiteral("select %1 from gz").arg(columnNames().join(',')));
    datPrimaryRS->setStaleRowAdvice(QStringLiteral("请按“刷新”"));
    Adodc3 = new BoundView(ConnectionStrings::kBoundView, this);
    Adodc3->setObjectName(QStringLiteral("Adodc3"));
    Adodc3->setRecordSource(QStringLiteral("mang"));
    openRows(this, { datPrimaryRS, Adodc3 });

    detailFrame = new QGroupBox(this);
    detailFrame->setObjectName(QStringLiteral("detailFrame"));
    auto* detail = new QGridLayout(detailFrame);
    detail->setHorizontalSpacing(8);
    const QStringList& names = columnNames();
    for (int i = 0; i < 12; ++i) {
        QWidget* box;
        if (i == 1) {
            txtFields[i] = nullptr;
            DataCombo1 = new ComboBox(QStringLiteral("DataCombo1"), detailFrame);
            // Sized by the employee number's width, not by measuring every entry of a long list.
            DataCombo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            DataCombo1->setMinimumContentsLength(10);
            DataCombo1->setListSource(Adodc3, QStringLiteral("员工编号"));
            DataCombo1->bind(datPrimaryRS, names.at(i));
            box = DataCombo1;
        } else {
            txtFields[i] = new TextBox(QStringLiteral("txtFields(%1)").arg(i), detailFrame);
            txtFields[i]->bind(datPrimaryRS, names.at(i));
            box = txtFields[i];
        }
        lblLabels[i] = captionFor(box, names.at(i) + QLatin1Char(':'), detailFrame);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels(%1)").arg(i));
        const int row = i % kDetailRowsPerColumn;
        const int column = (i / kDetailRowsPerColumn) * 2;
        detail->addWidget(lblLabels[i], row, column);
        detail->addWidget(box, row, column + 1);
    }
    txtFields[0]->setEnabled(false);
    detail->setColumnStretch(1, 1);
    detail->setColumnStretch(3, 1);
    detail->setColumnMinimumWidth(2, twipsToPixels(1300));

    DataGrid1 = new DataGrid(QStringLiteral("DataGrid1"), this);
    DataGrid1->bind(datPrimaryRS, names);
    DataGrid1->setAccessibleName(QStringLiteral("工资记录")); // the window's title is a blank

    picButtons = new QFrame(this);
    picButtons->setObjectName(QStringLiteral("picButtons"));
    picButtons->setFrameShape(QFrame::NoFrame);
    cmdAdd = stripButton("cmdAdd", QStringLiteral("添加(&A)"), picButtons);
    cmdUpdate = stripButton("cmdUpdate", QStringLiteral("更新(&U)"), picButtons);
    cmdDelete = stripButton("cmdDelete", QStringLiteral("删除(&D)"), picButtons);
    cmdRefresh = stripButton("cmdRefresh", QStringLiteral("刷新(&R)"), picButtons);
    cmdClose = stripButton("cmdClose", QStringLiteral("关闭(&C)"), picButtons);
    auto* strip = new QHBoxLayout(picButtons);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(twipsToPixels(120));
    for (QPushButton* button : { cmdAdd, cmdUpdate, cmdDelete, cmdRefresh, cmdClose })
        strip->addWidget(button);
    strip->addStretch(1);

    navigation = new NavigationBar(QStringLiteral("datPrimaryRS"), datPrimaryRS, this);
    navigation->setCaption(QStringLiteral(" "));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 0);
    body->addWidget(detailFrame);
    body->addWidget(DataGrid1, 1);
    layout->addLayout(body, 1);
    auto* stripRow = new QHBoxLayout;
    stripRow->setContentsMargins(6, 0, 6, 0);
    stripRow->addWidget(picButtons);
    layout->addLayout(stripRow);
    layout->addWidget(navigation);

    connect(cmdAdd, &QPushButton::clicked, this, &frmgz::onCmdAddClicked);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmgz::onCmdUpdateClicked);
    connect(cmdDelete, &QPushButton::clicked, this, &frmgz::onCmdDeleteClicked);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmgz::onCmdRefreshClicked);
    connect(cmdClose, &QPushButton::clicked, this, &frmgz::onCmdCloseClicked);
    // Connected after the first read: the caption stays blank until the first move.
    connect(datPrimaryRS, &BoundView::currentChanged, this, &frmgz::onDatPrimaryRSMoveComplete);
    connect(datPrimaryRS, &BoundView::errorOccurred, this, &frmgz::onDatPrimaryRSError);
}

void frmgz::showScreen() { ScreenRegistry::show<frmgz>(); }

void frmgz::onCmdAddClicked()
{
    Messages::tell(this, runUntilFailure({ [this] { return datPrimaryRS->addNew(); } }));
}

void frmgz::onCmdUpdateClicked()
{
    Messages::tell(this, runUntilFailure({ [this] { return datPrimaryRS->updateBatch(); } }));
}

// No question first; when the last row went, the new last row becomes current (none: no row).
void frmgz::onCmdDeleteClicked()
{
    Messages::tell(this,
        runUntilFailure({ [this] { return datPrimaryRS->deleteCurrent(); }, [this] { return datPrimaryRS->moveNext(); },
            [this] {
                return datPrimaryRS->eof() && datPrimaryRS->rows() > 0 ? datPrimaryRS->moveLast() : Status::success();
            } }));
}

void frmgz::onCmdRefreshClicked()
{
    Messages::tell(this, runUntilFailure({ [this] { return datPrimaryRS->refresh(); } }));
}

void frmgz::onCmdCloseClicked() { close(); }

void frmgz::onDatPrimaryRSMoveComplete()
{
    navigation->setCaption(QStringLiteral("Record: ") + QString::number(datPrimaryRS->absolutePosition()));
}

void frmgz::onDatPrimaryRSError(const QString& description)
{
    Messages::inform(this, QStringLiteral("Data error event hit err:") + description);
}
