#include "NavigationBar.h"

#include "BoundView.h"
#include "ViewErrors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
QToolButton* makeButton(const QString& name, const QString& text, const QString& accessible, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAccessibleName(accessible);
    button->setToolTip(accessible);
    button->setAutoRaise(false);
    return button;
}
} // namespace

NavigationBar::NavigationBar(const QString& objectName, BoundView* view, QWidget* parent)
    : QFrame(parent)
    , m_view(view)
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    askAboutDeletedRows(view, this);
    m_first = makeButton("first", QStringLiteral("|◀"), QStringLiteral("第一条"), this);
    m_previous = makeButton("previous", QStringLiteral("◀"), QStringLiteral("上一条"), this);
    m_next = makeButton("next", QStringLiteral("▶"), QStringLiteral("下一条"), this);
    m_last = makeButton("last", QStringLiteral("▶|"), QStringLiteral("最后一条"), this);
    m_caption = new QLabel(this);
    m_caption->setObjectName("caption");
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setMinimumWidth(60);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_first);
    layout->addWidget(m_previous);
    layout->addWidget(m_caption, 1);
    layout->addWidget(m_next);
    layout->addWidget(m_last);

    connect(m_first, &QToolButton::clicked, this, &NavigationBar::onFirstClicked);
    connect(m_previous, &QToolButton::clicked, this, &NavigationBar::onPreviousClicked);
    connect(m_next, &QToolButton::clicked, this, &NavigationBar::onNextClicked);
    connect(m_last, &QToolButton::clicked, this, &NavigationBar::onLastClicked);
}

void NavigationBar::setCaption(const QString& caption)
{
    m_caption->setText(caption);
    setAccessibleName(caption);
}

QString NavigationBar::caption() const { return m_caption->text(); }

// With no rows there is nowhere to go and nothing to lose: the ends stay put, silently.
void NavigationBar::onFirstClicked()
{
    if (m_view->rows() > 0)
        reportViewFailure(m_view, m_view->moveFirst(), this);
}

// Without a current row (after a delete, before the first or past the last row) the neighbour
// is the row before the gap; where there is none, the first row.
void NavigationBar::onPreviousClicked()
{
    if (m_view->hasCurrentRow()) {
        const int row = m_view->currentRow();
        reportViewFailure(m_view, row > 0 ? m_view->moveTo(row - 1) : m_view->moveFirst(), this);
    } else if (m_view->rows() > 0) {
        if (!m_view->movePrevious().ok() || m_view->bof())
            reportViewFailure(m_view, m_view->moveFirst(), this);
    }
}

void NavigationBar::onNextClicked()
{
    if (m_view->hasCurrentRow()) {
        const int row = m_view->currentRow();
        reportViewFailure(m_view, row + 1 < m_view->rows() ? m_view->moveTo(row + 1) : m_view->moveLast(), this);
    } else if (m_view->rows() > 0) {
        if (!m_view->moveNext().ok() || m_view->eof())
            reportViewFailure(m_view, m_view->moveLast(), this);
    }
}

void NavigationBar::onLastClicked()
{
    if (m_view->rows() > 0)
        reportViewFailure(m_view, m_view->moveLast(), this);
}
