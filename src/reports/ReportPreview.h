#pragma once
// Preview window of one listing: pages painted as they are shown, page navigation, zoom,
// printing through the print dialog, export to PDF and to a spreadsheet.
#include "ReportRenderer.h"
#include "Status.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QToolButton;
class QScrollArea;
class QSpinBox;

namespace Reports {

class PageView;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    // Shows the preview of DataReport<number> (1…6): brought to the front when open, otherwise
    // opened over its command's rows. When the rows cannot be read the user is told why and
    // nothing opens (nullptr).
    static ReportPreview* showReport(int number);
    // The open preview of a report, or nullptr.
    static ReportPreview* find(int number);

    ReportPreview(
        const ReportDefinition& report, std::shared_ptr<const RowSet> rows, QDate today = QDate::currentDate());

    const ReportRenderer& renderer() const { return *m_renderer; }
    int currentPage() const { return m_page; } // 0-based
    int pageCount() const { return m_renderer->pageCount(); }
    void goToPage(int page);
    // Shows other rows of the same report from its first page.
    void showRows(std::shared_ptr<const RowSet> rows);
    // The scale of the page on the screen, 1.0 being its printed size.
    double zoom() const { return m_zoom; }

    // Prints the pages the printer's range names (all when none).
    Status printTo(QPrinter& printer);
    // A PDF or spreadsheet by the file name's ending (.xlsx; anything else is PDF).
    Status exportTo(const QString& path);

    // Test seams in place of the file and print dialogs: the file chooser gets the filter and
    // returns a path (empty: cancelled); the print dialog returns whether to print.
    static void setFileChooserForTesting(std::function<QString(const QString& filter)> chooser);
    static void setPrintDialogForTesting(std::function<bool(QPrinter&)> dialog);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCmdFirstClicked();
    void onCmdPreviousClicked();
    void onCmdNextClicked();
    void onCmdLastClicked();
    void onTxtPageEditingFinished();
    void onCboZoomActivated(int index);
    void onCmdPrintClicked();
    void onCmdExportPdfClicked();
    void onCmdExportXlsxClicked();
    void onPagePainted();

    const std::shared_ptr<const ReportRenderer>& rendererForToday();
    void applyZoom();
    void updateNavigation();
    void exportWithChooser(const QString& filter, const QString& suffix);

    // Shared with an export or a print under way, which go on with the rows they began with
    // when a new staging is shown meanwhile.
    std::shared_ptr<const ReportRenderer> m_renderer;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_readFailureTold = false;

    QToolButton* cmdFirst; // 首页
    QToolButton* cmdPrevious; // 上一页
    QSpinBox* txtPage; // the page shown
    QLabel* lblPages; // 共 N 页
    QToolButton* cmdNext; // 下一页
    QToolButton* cmdLast; // 末页
    QComboBox* cboZoom; // 显示比例
    QToolButton* cmdPrint; // 打印
    QToolButton* cmdExportPdf; // 导出 PDF
    QToolButton* cmdExportXlsx; // 导出 Excel
    QToolButton* cmdClose; // 关闭
    QScrollArea* scrPages; // holds the page
    PageView* picPage; // the page as printed
};

} // namespace Reports
