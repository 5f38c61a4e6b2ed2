/*
 * Shows a finished report page by page and sends it to a printer or an export file. The dialog's
 * constructor chains the parts: the kind gives the caption and path, the document reads the file,
 * the painter draws and measures, and the pages object cuts the document by the measured line
 * count. ShowPage passes a page or the fault to the view. Printing and PDF export share Render,
 * which cuts the pages anew for the device; the other formats work from the document.
 */
#include "lumvex/dialogs/reports/viewer/ReportDialog.h"

#include "drevant/facade/Drevant.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <filesystem>

namespace lumvex::reports {

namespace {

constexpr int kPdfResolution = 300;
constexpr const char* kExportCaption = "Export Report";

// The file dialog's filter of the export formats ("name|pattern|...||").
std::string ExportFilter()
{
    std::string filter;
    for (const SExportFormat& format : ExportFormats())
        filter += std::string(format.filter) + "|*." + format.extension + "|";
    return filter + "|";
}

QPageLayout ReportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

}  // namespace

CReportPageView::CReportPageView(CReportPainter& painter, QWidget* parent) : QWidget(parent), m_painter(painter)
{
    setFixedSize(kPageWidth, kPageHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

// The page less its margins, 1051 by 722 with the present constants. The dialog measures the lines
// per page with this same rectangle, so the pages are cut for the area paintEvent draws in.
QRectF CReportPageView::PageRect() const
{
    return QRectF(kMargin, kMargin, kPageWidth - 2 * kMargin, kPageHeight - 2 * kMargin);
}

void CReportPageView::SetPage(SReportPage page)
{
    m_page = std::move(page);
    m_fault.clear();
    update();
}

void CReportPageView::SetFault(const QString& text)
{
    m_fault = text;
    m_page = {};
    update();
}

void CReportPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    if (!m_fault.isEmpty()) {
        painter.drawText(PageRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_fault);
        return;
    }
    m_painter.Paint(painter, PageRect(), m_page);
}

// The order of creation matters: the painter takes the document's heading, the view refers to the
// painter, and the pages are cut by the lines measured for the view. ShowPage comes last because
// it uses them and the buttons.
CReportDialog::CReportDialog(int type, QWidget* parent, const std::string& filePath)
    : CResizeableDialog(parent), m_kind(ReportKind(type))
{
    setWindowTitle(kInitialCaption);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowIcon(QApplication::windowIcon());
    m_caption = ReportCaption(drevant::CDrevant::GetInstance().GetApplicationName(), m_kind.type);
    setWindowTitle(platform::ui::ToQt(m_caption));

    const std::string path = filePath.empty() ? ReportFilePath(m_kind.type) : filePath;
    m_document = std::make_unique<CReportDocument>(m_kind.type, path);
    m_painter = std::make_unique<CReportPainter>(m_caption, m_document->Heading());

    m_view = new CReportPageView(*m_painter);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_view);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Dark);

    m_pages = std::make_unique<CReportPages>(*m_document, m_painter->BodyLines(*m_view, m_view->PageRect()));

    m_previous = new QPushButton("<", this);
    m_next = new QPushButton(">", this);
    m_pageLabel = new QLabel(this);
    auto* print = new QPushButton("Print", this);
    auto* exportButton = new QPushButton("Export", this);
    auto* close = new QPushButton("Close", this);
    // On page 0 the subtraction would wrap to the largest size_t, which ShowPage ignores as out of
    // range; the button is disabled there as well.
    connect(m_previous, &QPushButton::clicked, this, [this] { ShowPage(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { ShowPage(m_current + 1); });
    connect(print, &QPushButton::clicked, this, &CReportDialog::OnPrintButton);
    connect(exportButton, &QPushButton::clicked, this, &CReportDialog::OnExportButton);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addWidget(m_pageLabel);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    resize(kDefaultWidth, kDefaultHeight);

    ShowPage(0);
}

CReportDialog::~CReportDialog() = default;

const SReportPage& CReportDialog::ShownPage() const { return m_view->Page(); }

// An index past the end leaves m_current alone, but the soundness check and the button update
// still run. Other methods therefore call ShowPage(m_current) to bring up a fault found while
// printing or exporting.
void CReportDialog::ShowPage(std::size_t index)
{
    if (m_pages->Count() > 0 && index < m_pages->Count()) {
        m_current = index;
        // The page is fetched before IsSound is asked, so damage met during the fetch shows the
        // fault and not the page.
        SReportPage page = m_pages->Page(index);
        if (m_document->IsSound())
            m_view->SetPage(std::move(page));
    }
    if (!m_document->IsSound())
        m_view->SetFault(QString(kCannotShow) + "\n" + platform::ui::ToQt(m_document->Fault()));
    UpdatePageControls();
}

void CReportDialog::UpdatePageControls()
{
    const bool sound = m_document->IsSound() && m_pages->Count() > 0;
    m_previous->setEnabled(sound && m_current > 0);
    m_next->setEnabled(sound && m_current + 1 < m_pages->Count());
    m_pageLabel->setText(sound ? QString("Page %1 of %2").arg(m_current + 1).arg(m_pages->Count()) : QString());
}

bool CReportDialog::HasSomethingToPrint()
{
    if (m_document->IsSound() && m_pages->Count() > 0)
        return true;
    ShowMessage(kNothingToPrint);
    return false;
}

// Needs a painter already begun on the device. Pages are cut again because the device has its own
// size and resolution, so their number can differ from the viewer's. Pages before a damaged one
// may already be out when this returns false.
bool CReportDialog::Render(QPagedPaintDevice& device, QPainter& painter)
{
    const QRectF page(QPointF(0, 0), QSizeF(device.width(), device.height()));
    CReportPages pages(*m_document, m_painter->BodyLines(device, page));
    for (std::size_t i = 0; i < pages.Count(); ++i) {
        const SReportPage content = pages.Page(i);
        // Asked after the fetch and before newPage, so a damaged page adds no blank sheet. The
        // device starts with a page of its own, hence no newPage for index 0.
        if (!m_document->IsSound())
            break;
        if (i > 0)
            device.newPage();
        m_painter->Paint(painter, page, content);
    }
    painter.end();
    if (!m_document->IsSound()) {
        ShowPage(m_current);
        ShowMessage(std::string(kCannotShow) + "\n" + m_document->Fault());
        return false;
    }
    return true;
}

// Checks for content before the writer exists, so a report with nothing to print does not touch
// the file. The inner block destroys the painter and then the writer, which closes the file before
// a failed export is deleted.
bool CReportDialog::ExportPdf(const std::string& path)
{
    if (!HasSomethingToPrint())
        return false;
    bool written = false;
    {
        QPdfWriter writer(QString::fromLocal8Bit(path.c_str()));
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(ReportPageLayout());
        writer.setTitle(platform::ui::ToQt(m_caption));
        writer.setCreator(platform::ui::ToQt(drevant::CDrevant::GetInstance().GetApplicationName()));
        QPainter painter;
        if (painter.begin(&writer))
            written = Render(writer, painter);
        else
            ShowMessage("Cannot write " + path);
    }
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return written;
}

bool CReportDialog::PrintTo(QPrinter& printer)
{
    if (!HasSomethingToPrint())
        return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessage("The printer cannot be used.");
        return false;
    }
    return Render(printer, painter);
}

bool CReportDialog::Export(const std::string& path, EExportFormat format)
{
    // ExportPdf makes its own check and shows its own messages. The other exporters return a fault
    // text, where empty means success; a format other than PDF and workbook goes out as CSV.
    if (format == EExportFormat::ePdf)
        return ExportPdf(path);
    if (!HasSomethingToPrint())
        return false;
    const std::string fault = format == EExportFormat::eWorkbook ? ExportWorkbook(*m_document, m_caption, path)
                                                                 : ExportCsv(*m_document, m_caption, path);
    if (!fault.empty()) {
        ShowPage(m_current);
        ShowMessage(fault);
    }
    return fault.empty();
}

void CReportDialog::OnExportButton()
{
    if (!HasSomethingToPrint())
        return;
    if (const std::optional<SExportChoice> choice = ChooseExport())
        Export(choice->path, choice->format);
}

void CReportDialog::OnPrintButton()
{
    if (!HasSomethingToPrint())
        return;
    // The layout is set before the dialog opens, so A4 landscape is the starting choice. Render
    // measures the printer afterwards, so the user's changes count.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(ReportPageLayout());
    printer.setDocName(platform::ui::ToQt(m_caption));
    if (ChoosePrinter(printer))
        PrintTo(printer);
}

std::unique_ptr<platform::ui::CFileDialogEx> CReportDialog::NewExportDialog(const std::string& titleText,
                                                                             QWidget* parent)
{
    const SExportFormat& first = ExportFormats().front();
    auto dialog = std::make_unique<platform::ui::CFileDialogEx>(
        false, first.extension, titleText + "." + first.extension, platform::ui::OFN_OVERWRITEPROMPT, ExportFilter(),
        parent);
    dialog->SetTitle(kExportCaption);
    // The file type chosen is the format; a name typed without an
    // extension takes that format's.
    platform::ui::CFileDialogEx* files = dialog.get();
    // The raw pointer stays valid when the unique_ptr moves to the caller, and the connection ends
    // with the dialog. A filter that matches no format leaves the suffix as it was.
    connect(files, &QFileDialog::filterSelected, files, [files](const QString& filter) {
        if (const auto format = ExportFormatOfFilter(platform::ui::FromQt(filter)))
            files->setDefaultSuffix(ExportFormatOf(*format).extension);
    });
    return dialog;
}

std::optional<CReportDialog::SExportChoice> CReportDialog::ChooseExport()
{
    const std::unique_ptr<platform::ui::CFileDialogEx> dialog = NewExportDialog(m_kind.titleText, this);
    if (dialog->DoModal() != platform::ui::IDOK)
        return std::nullopt;
    // The chosen file type decides, not the extension typed: report.csv under the PDF type is
    // exported as PDF. An unknown filter falls back to the first format.
    const auto format = ExportFormatOfFilter(platform::ui::FromQt(dialog->selectedNameFilter()));
    return SExportChoice {dialog->GetPathName(), format.value_or(ExportFormats().front().format)};
}

bool CReportDialog::ChoosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
}

void CReportDialog::ShowMessage(const std::string& text)
{
    QMessageBox::information(this, platform::ui::ToQt(m_caption), platform::ui::ToQt(text));
}

// RunReportViewer gives the dialog no parent, so the main window has to be searched for. The first
// QMainWindow found is used; with none, the size set in the constructor stays.
void CReportDialog::TakeMainWindowPlacement()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) != nullptr && widget != this) {
            setGeometry(widget->geometry());
            raise();
            return;
        }
    }
}

void CReportDialog::showEvent(QShowEvent* event)
{
    // Placed on the first show only, so a dialog hidden and shown again stays where the user left
    // it.
    if (!m_placed) {
        m_placed = true;
        if (!AutoLoadPlacement(kPlacementKey))
            TakeMainWindowPlacement();
    }
    CResizeableDialog::showEvent(event);
}

// Blocks the caller in the dialog's own event loop; the dialog and its open report are destroyed
// on return.
int RunReportViewer(int type)
{
    CReportDialog dialog(type);
    return dialog.exec() == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

}  // namespace lumvex::reports
