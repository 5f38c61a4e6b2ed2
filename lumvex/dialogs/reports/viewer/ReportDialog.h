// The report viewer: a resizable dialog that shows a finished report file
// page by page, prints it and exports it as PDF, an Excel workbook or CSV.
//
// The kind chooses the layout, the caption ("<program name> <title>") and
// the file (the one its runner writes, unless a file is given). The file is
// read through CReportDocument, so a missing or damaged file still opens the
// dialog, which then names the file and the fault; Print and Export then say
// there is nothing to print. The placement is kept under
// "Layout\ReportDialog"; with none saved the dialog covers the main window.
#pragma once

#include "lumvex/dialogs/reports/viewer/ReportDocument.h"
#include "lumvex/dialogs/reports/viewer/ReportExport.h"
#include "lumvex/dialogs/reports/viewer/ReportKinds.h"
#include "lumvex/dialogs/reports/viewer/ReportPages.h"
#include "lumvex/dialogs/reports/viewer/ReportPainter.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ResizeableDialog.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;

namespace lumvex::reports {

// Shows one page of a report, or the reason there is none.
class CReportPageView : public QWidget {
public:
    static constexpr int kPageWidth = 1123;  // A4 landscape at 96 dots an inch
    static constexpr int kPageHeight = 794;
    static constexpr int kMargin = 36;

    CReportPageView(CReportPainter& painter, QWidget* parent = nullptr);

    void SetPage(SReportPage page);
    void SetFault(const QString& text);
    const SReportPage& Page() const { return m_page; }
    QRectF PageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CReportPainter& m_painter;
    SReportPage m_page;
    QString m_fault;
};

class CReportDialog : public platform::ui::CResizeableDialog {
public:
    static constexpr const char* kInitialCaption = "Unit Report";
    static constexpr const char* kPlacementKey = "Layout\\ReportDialog";
    static constexpr const char* kNothingToPrint = "There is nothing to print.";
    static constexpr const char* kCannotShow = "The report cannot be shown:";
    static constexpr int kDefaultWidth = 1200;
    static constexpr int kDefaultHeight = 860;

    // `filePath` empty: the kind's own report file under the data root.
    explicit CReportDialog(int type = eLocation, QWidget* parent = nullptr, const std::string& filePath = {});
    ~CReportDialog() override;

    EReportType GetType() const { return m_kind.type; }
    const char* GetLayoutName() const { return m_kind.layoutName; }
    const std::string& GetCaption() const { return m_caption; }
    CReportDocument& Document() { return *m_document; }

    std::size_t PageCount() const { return m_pages->Count(); }
    std::size_t CurrentPage() const { return m_current; }
    void ShowPage(std::size_t index);
    const SReportPage& ShownPage() const;

    // Writes every page as PDF; false (and a message) when there is nothing
    // to print or the file cannot be written.
    bool ExportPdf(const std::string& path);
    // Writes the report in the format; false (and a message) when there is
    // nothing to export or the file cannot be written.
    bool Export(const std::string& path, EExportFormat format);
    bool PrintTo(QPrinter& printer);

    // What the user chose to export to.
    struct SExportChoice {
        std::string path;
        EExportFormat format = EExportFormat::ePdf;
    };

    void OnExportButton();
    void OnPrintButton();

    // The export dialog, unshown: the file types of the formats, the
    // destination, a name from the report's title.
    static std::unique_ptr<platform::ui::CFileDialogEx> NewExportDialog(const std::string& titleText,
                                                                        QWidget* parent = nullptr);

protected:
    // What the user is asked; tests replace them.
    // The export dialog: the format (the file type) and the destination.
    virtual std::optional<SExportChoice> ChooseExport();
    virtual bool ChoosePrinter(QPrinter& printer);
    virtual void ShowMessage(const std::string& text);

    void showEvent(QShowEvent* event) override;

private:
    bool Render(QPagedPaintDevice& device, QPainter& painter);
    bool HasSomethingToPrint();
    void UpdatePageControls();
    void TakeMainWindowPlacement();

    SReportKind m_kind;
    std::string m_caption;
    std::unique_ptr<CReportDocument> m_document;
    std::unique_ptr<CReportPainter> m_painter;
    std::unique_ptr<CReportPages> m_pages;
    std::size_t m_current = 0;
    bool m_placed = false;

    CReportPageView* m_view;
    QLabel* m_pageLabel;
    QPushButton* m_previous;
    QPushButton* m_next;
};

// What the main window does when the back end asks it to show a finished
// report: the viewer for the kind, without parent, run modally. The result
// is the framework's code the dialog ended with (IDCANCEL for "Close" and
// Escape), which goes back to the back end.
int RunReportViewer(int type);

}  // namespace lumvex::reports
