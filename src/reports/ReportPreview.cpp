#include "ReportPreview.h"

#include "DataEnvironment1.h"
#include "Messages.h"
#include "RareCharacters.h"
#include "ReportExport.h"
#include "ScreenHold.h"
#include "ScreenRegistry.h"
#include "SystemError.h"
#include "Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Reports {

namespace {

std::function<QString(const QString&)>& fileChooser()
{
    static std::function<QString(const QString&)> chooser;
    return chooser;
}

std::function<bool(QPrinter&)>& printDialog()
{
    static std::function<bool(QPrinter&)> dialog;
    return dialog;
}

// The registry's slot of a listing's preview: the listing's own name.
const char* slotName(int number)
{
    static const QList<QByteArray> names = [] {
        QList<QByteArray> all;
        for (const ReportDefinition& listing : listings())
            all << listing.name.toLatin1();
        return all;
    }();
    return names.at(number >= 1 && number <= names.size() ? number - 1 : 0).constData();
}

double screenPixelsPerTwip(const QWidget* widget) { return widget->logicalDpiX() / 1440.0; }

enum ZoomChoice { FitWidth, FitPage, FirstPercent };
const int kPercents[] = { 50, 75, 100, 150, 200 };

} // namespace

// One page on a grey ground, painted from the report when it is shown.
class PageView : public QWidget {
public:
    PageView(ReportPreview* preview, QWidget* parent)
        : QWidget(parent)
        , m_preview(preview)
    {
        setObjectName("picPage");
        setAccessibleName(QStringLiteral("报表页面"));
        setAutoFillBackground(false);
    }
    std::function<void()> painted;

    QSize pageSizePixels() const
    {
        const QSize paper = m_preview->renderer().pagination().paper();
        const double scale = m_preview->zoom() * screenPixelsPerTwip(this);
        return QSize(qRound(paper.width() * scale), qRound(paper.height() * scale));
    }
    void updateSize()
    {
        const QSize page = pageSizePixels();
        setFixedSize(page.width() + 2 * kGap, page.height() + 2 * kGap);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
        const QSize page = pageSizePixels();
        const QRect paper(kGap, kGap, page.width(), page.height());
        painter.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
        painter.fillRect(paper, Qt::white);
        painter.setClipRect(paper.intersected(event->rect()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(kGap, kGap);
        const double scale = m_preview->zoom() * screenPixelsPerTwip(this);
        painter.scale(scale, scale);
        m_preview->renderer().paintPage(painter, m_preview->currentPage());
        painter.end();
        if (painted)
            painted();
    }

private:
    static constexpr int kGap = 12;
    ReportPreview* m_preview;
};

ReportPreview* ReportPreview::find(int number)
{
    QWidget* open = ScreenRegistry::slot(slotName(number)).data();
    return open && !ScreenRegistry::isClosed(open) ? qobject_cast<ReportPreview*>(open) : nullptr;
}

ReportPreview* ReportPreview::showReport(int number)
{
    const ReportDefinition& report = dataReport(number);
    if (ReportPreview* open = find(number)) {
        // The staged rows were closed or staged anew since this preview read them: it shows
        // the rows of query as they are now.
        if (report.command == Command::Command2
            && open->renderer().rows() != DataEnvironment1::instance().rowSet(report.command).get()) {
            std::shared_ptr<RowSet> rows;
            if (Status read = DataEnvironment1::instance().rowSetForShowing(report.command, &rows); !read)
                Messages::inform(open, read.description());
            else
                open->showRows(rows);
        }
        ScreenRegistry::present(open);
        return open;
    }
    std::shared_ptr<RowSet> rows;
    if (Status read = DataEnvironment1::instance().rowSetForShowing(report.command, &rows); !read) {
        Messages::inform(nullptr, read.description());
        return nullptr;
    }
    auto* preview = new ReportPreview(report, rows);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    ScreenRegistry::slot(slotName(number)) = preview;
    ScreenRegistry::present(preview);
    return preview;
}

ReportPreview::ReportPreview(const ReportDefinition& report, std::shared_ptr<const RowSet> rows, QDate today)
    : QWidget(nullptr)
    , m_renderer(std::make_shared<ReportRenderer>(report, std::move(rows), today))
{
    setObjectName(report.name);
    setWindowTitle(report.previewCaption);

    auto makeButton = [this](const char* name, const QString& caption) {
        auto* b = new QToolButton(this);
        b->setText(caption);
        b->setObjectName(name);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    cmdFirst = makeButton("cmdFirst", QStringLiteral("首页"));
    cmdPrevious = makeButton("cmdPrevious", QStringLiteral("上一页"));
    txtPage = new QSpinBox(this);
    txtPage->setObjectName("txtPage");
    txtPage->setAccessibleName(QStringLiteral("页码"));
    txtPage->setRange(1, std::max(1, pageCount()));
    txtPage->setKeyboardTracking(false);
    lblPages = new QLabel(this);
    lblPages->setObjectName("lblPages");
    cmdNext = makeButton("cmdNext", QStringLiteral("下一页"));
    cmdLast = makeButton("cmdLast", QStringLiteral("末页"));
    auto* zoomCaption = new QLabel(QStringLiteral("显示比例"), this);
    cboZoom = new QComboBox(this);
    cboZoom->setObjectName("cboZoom");
    zoomCaption->setBuddy(cboZoom);
    cboZoom->setAccessibleName(QStringLiteral("显示比例"));
    cboZoom->addItem(QStringLiteral("适合宽度"));
    cboZoom->addItem(QStringLiteral("整页"));
    for (int percent : kPercents)
        cboZoom->addItem(QStringLiteral("%1%").arg(percent));
    cmdPrint = makeButton("cmdPrint", QStringLiteral("打印..."));
    cmdExportPdf = makeButton("cmdExportPdf", QStringLiteral("导出 PDF..."));
    cmdExportXlsx = makeButton("cmdExportXlsx", QStringLiteral("导出 Excel..."));
    cmdClose = makeButton("cmdClose", QStringLiteral("关闭"));

    scrPages = new QScrollArea(this);
    scrPages->setObjectName("scrPages");
    scrPages->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrPages->setBackgroundRole(QPalette::Dark);
    picPage = new PageView(this, scrPages);
    picPage->painted = [this] { onPagePainted(); };
    scrPages->setWidget(picPage);

    // Two rows of tools: the window opens at the report's own size, narrower than all its
    // controls on one row, and what a tool bar cannot fit goes behind its » button, which Tab
    // never reaches: a clerk without a mouse could neither export nor press "关闭".
    auto* pages = new QToolBar(this);
    pages->setObjectName("tbrPreview");
    for (QWidget* w : std::initializer_list<QWidget*> { cmdFirst, cmdPrevious, txtPage, lblPages, cmdNext, cmdLast })
        pages->addWidget(w);
    pages->addSeparator();
    pages->addWidget(zoomCaption);
    pages->addWidget(cboZoom);
    auto* output = new QToolBar(this);
    output->setObjectName("tbrOutput");
    output->addWidget(cmdPrint);
    output->addWidget(cmdExportPdf);
    output->addWidget(cmdExportXlsx);
    output->addSeparator();
    output->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages);
    layout->addWidget(output);
    layout->addWidget(scrPages, 1);
    scrPages->viewport()->installEventFilter(this);

    connect(cmdFirst, &QToolButton::clicked, this, &ReportPreview::onCmdFirstClicked);
    connect(cmdPrevious, &QToolButton::clicked, this, &ReportPreview::onCmdPreviousClicked);
    connect(cmdNext, &QToolButton::clicked, this, &ReportPreview::onCmdNextClicked);
    connect(cmdLast, &QToolButton::clicked, this, &ReportPreview::onCmdLastClicked);
    connect(txtPage, &QSpinBox::editingFinished, this, &ReportPreview::onTxtPageEditingFinished);
    connect(cboZoom, &QComboBox::activated, this, &ReportPreview::onCboZoomActivated);
    connect(cmdPrint, &QToolButton::clicked, this, &ReportPreview::onCmdPrintClicked);
    connect(cmdExportPdf, &QToolButton::clicked, this, &ReportPreview::onCmdExportPdfClicked);
    connect(cmdExportXlsx, &QToolButton::clicked, this, &ReportPreview::onCmdExportXlsxClicked);
    connect(cmdClose, &QToolButton::clicked, this, &QWidget::close);

    setClientSizeInTwips(this, report.previewWidth, report.previewHeight);
    cboZoom->setCurrentIndex(FitWidth);
    applyZoom();
    updateNavigation();
}

void ReportPreview::setFileChooserForTesting(std::function<QString(const QString&)> chooser)
{
    fileChooser() = std::move(chooser);
}
void ReportPreview::setPrintDialogForTesting(std::function<bool(QPrinter&)> dialog)
{
    printDialog() = std::move(dialog);
}

void ReportPreview::showRows(std::shared_ptr<const RowSet> rows)
{
    m_renderer = std::make_shared<ReportRenderer>(m_renderer->definition(), std::move(rows));
    m_readFailureTold = false;
    txtPage->setRange(1, std::max(1, pageCount()));
    m_page = -1;
    goToPage(0);
}

// A preview may stay open past midnight or for days: what it prints carries the day of printing.
const std::shared_ptr<const ReportRenderer>& ReportPreview::rendererForToday()
{
    if (m_renderer->today() != QDate::currentDate()) {
        m_renderer = std::make_shared<ReportRenderer>(
            m_renderer->definition(), m_renderer->sharedRows(), QDate::currentDate());
        picPage->update();
    }
    return m_renderer;
}

void ReportPreview::goToPage(int page)
{
    page = std::clamp(page, 0, pageCount() - 1);
    if (page != m_page) {
        m_page = page;
        scrPages->verticalScrollBar()->setValue(0);
        picPage->update();
    }
    updateNavigation();
}

void ReportPreview::updateNavigation()
{
    const QSignalBlocker blocker(txtPage);
    txtPage->setValue(m_page + 1);
    lblPages->setText(QStringLiteral("共 %1 页").arg(pageCount()));
    cmdFirst->setEnabled(m_page > 0);
    cmdPrevious->setEnabled(m_page > 0);
    cmdNext->setEnabled(m_page < pageCount() - 1);
    cmdLast->setEnabled(m_page < pageCount() - 1);
}

void ReportPreview::applyZoom()
{
    const QSize paper = m_renderer->pagination().paper();
    const double perTwip = screenPixelsPerTwip(this);
    const QSize room = scrPages->viewport()->size() - QSize(24 + scrPages->verticalScrollBar()->sizeHint().width(), 24);
    switch (cboZoom->currentIndex()) {
    case FitWidth:
        m_zoom = std::max(0.1, room.width() / (paper.width() * perTwip));
        break;
    case FitPage:
        m_zoom = std::max(
            0.1, std::min(room.width() / (paper.width() * perTwip), room.height() / (paper.height() * perTwip)));
        break;
    default:
        m_zoom = kPercents[std::clamp(cboZoom->currentIndex() - FirstPercent, 0, 4)] / 100.0;
        break;
    }
    picPage->updateSize();
}

void ReportPreview::onCmdFirstClicked() { goToPage(0); }
void ReportPreview::onCmdPreviousClicked() { goToPage(m_page - 1); }
void ReportPreview::onCmdNextClicked() { goToPage(m_page + 1); }
void ReportPreview::onCmdLastClicked() { goToPage(pageCount() - 1); }
void ReportPreview::onTxtPageEditingFinished() { goToPage(txtPage->value() - 1); }
void ReportPreview::onCboZoomActivated(int) { applyZoom(); }

// The fitting zooms follow the room the page has, known only once the window is laid out.
bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrPages->viewport() && event->type() == QEvent::Resize
        && (cboZoom->currentIndex() == FitWidth || cboZoom->currentIndex() == FitPage))
        applyZoom();
    return QWidget::eventFilter(watched, event);
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_PageDown:
        goToPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        goToPage(m_page - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ReportPreview::onPagePainted()
{
    // A page that could not be read shows empty fields; the reason is said once, after painting.
    if (m_readFailureTold || !m_renderer->rows() || m_renderer->rows()->readFailure().isEmpty())
        return;
    m_readFailureTold = true;
    QTimer::singleShot(0, this, [this] { Messages::inform(this, m_renderer->rows()->readFailure()); });
}

Status ReportPreview::printTo(QPrinter& printer)
{
    printer.setFullPage(true);
    int first = 0;
    int last = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() - 1 : last);
    }
    if (first > last)
        return Status::failure(QStringLiteral("所选的页码范围内没有可打印的页。本报表共 %1 页。").arg(pageCount()));
    const std::shared_ptr<const ReportRenderer> renderer = rendererForToday();
    QPainter painter;
    if (!painter.begin(&printer))
        return Status::failure(QStringLiteral("无法开始打印，请检查打印机。"));
    const double scale = printer.resolution() / 1440.0;
    painter.scale(scale, scale);
    RareCharacters rare;
    paintPages(
        *renderer, painter, first, last, [&] { return printer.newPage(); }, {}, &rare);
    painter.end();
    // Printed into a PDF file: its text, too, gives back the characters beyond the plane.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() && !rare.isEmpty()) {
        QFile pdf(printer.outputFileName());
        if (!pdf.open(QIODevice::ReadWrite) || !rare.addToPdf(pdf))
            return Status::failure(QStringLiteral("无法写入文件“%1”：%2")
                                       .arg(QDir::toNativeSeparators(printer.outputFileName()),
                                           SystemError::describeText(pdf.errorString())));
    }
    return readStatus(*renderer);
}

void ReportPreview::onCmdPrintClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(m_renderer->definition().name);
    printer.setFromTo(1, pageCount());
    printer.setPrintRange(QPrinter::AllPages);
    bool accepted = false;
    const ScreenHold held; // the print dialog blocks every window
    if (printDialog()) {
        accepted = printDialog()(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("打印"));
        dialog.setMinMax(1, pageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status printed = printTo(printer);
    QApplication::restoreOverrideCursor();
    if (!printed)
        Messages::inform(this, printed.description());
}

Status ReportPreview::exportTo(const QString& path)
{
    const bool spreadsheet = QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
    // The progress window lets other windows work meanwhile; they may show this preview new rows.
    const std::shared_ptr<const ReportRenderer> renderer = rendererForToday();
    const int total = spreadsheet ? (renderer->rows() ? renderer->rows()->count() : 0) : renderer->pageCount();
    const ScreenHold held(this); // the progress window blocks this preview alone
    QProgressDialog progress(
        QStringLiteral("正在导出“%1”……").arg(QFileInfo(path).fileName()), QString(), 0, total, this);
    progress.setWindowTitle(Messages::kApplicationTitle);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(800);
    auto step = [&progress](int done, int) {
        if (done % 50 == 0)
            progress.setValue(done);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status written = spreadsheet ? exportXlsx(*renderer, path, step) : exportPdf(*renderer, path, step);
    QApplication::restoreOverrideCursor();
    return written;
}

void ReportPreview::exportWithChooser(const QString& filter, const QString& suffix)
{
    const QString suggested = m_renderer->definition().name + QLatin1Char('.') + suffix;
    QString path;
    {
        const ScreenHold held; // the file dialog blocks every window
        path = fileChooser() ? fileChooser()(filter)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("导出到文件"), suggested, filter);
    }
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    const Status written = exportTo(path);
    Messages::inform(
        this, written ? QStringLiteral("已导出到“%1”。").arg(QDir::toNativeSeparators(path)) : written.description());
}

void ReportPreview::onCmdExportPdfClicked()
{
    exportWithChooser(QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"));
}
void ReportPreview::onCmdExportXlsxClicked()
{
    exportWithChooser(QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
}

} // namespace Reports
