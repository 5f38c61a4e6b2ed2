// The report viewer's exports besides PDF: the whole report, every section
// and every row, as a CSV text (cells as the viewer shows them) or as an
// Excel workbook (dates as dates, numbers as numbers, the rest as shown).
//
// Both files hold, from the top: the report's caption; one row per heading
// field (label, value); an empty row; then for each section its title, its
// column headers and its rows. Text is written in UTF-8.
//
// Invariants: a file is written whole or not at all (a failed export
// removes what it began); the document is only read.
#pragma once

#include "lumvex/dialogs/reports/viewer/ReportDocument.h"

#include <optional>
#include <string>

namespace lumvex::reports {

enum class EExportFormat { ePdf, eWorkbook, eCsv };

// The formats the user chooses among, in the order offered.
struct SExportFormat {
    EExportFormat format;
    const char* filter;     // the file dialog's entry
    const char* extension;  // without the dot
};
const std::vector<SExportFormat>& ExportFormats();
const SExportFormat& ExportFormatOf(EExportFormat format);
// The format a file dialog's entry names; nullopt for none of ours.
std::optional<EExportFormat> ExportFormatOfFilter(const std::string& filter);

// Write the document's heading and sections to `path`; empty when written,
// else what went wrong (the file is then removed). Texts arrive as the
// model holds them (Windows-1252).
std::string ExportCsv(CReportDocument& document, const std::string& caption, const std::string& path);
std::string ExportWorkbook(CReportDocument& document, const std::string& caption, const std::string& path);

}  // namespace lumvex::reports
