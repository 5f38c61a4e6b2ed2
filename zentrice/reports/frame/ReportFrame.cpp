/*
 * Creates a report database file, builds its tables, lets the caller fill them and closes it
 * again. The constructor turns the layout into table structures, ChoosePath settles where the file
 * goes, and Write runs the steps in order around the caller's fill function, which calls Populate
 * while the database is open.
 */
#include "zentrice/reports/frame/ReportFrame.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "comms/messages/OrbelGlobals.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "zentrice/reports/Zentrice.h"

CTableEntry& CTableRows::Append()
{
    // Each row is allocated on its own, so the returned reference and the pointers in m_view stay
    // valid while m_rows grows.
    m_rows.push_back(std::make_unique<CTableEntry>());
    m_view.push_back(m_rows.back().get());
    return *m_rows.back();
}

CReportFrame::CReportFrame(const NReportFrame::SLayout& layout)
    : m_defaultFileName(layout.defaultFileName), m_creationOrder(layout.creationOrder)
{
    for (const NReportFrame::STable& table : layout.tables) {
        auto structure = std::make_unique<CTableStruct>(table.name);
        for (const NReportFrame::SColumn& column : table.columns) {
            structure->AddField(column.name, column.type, column.size, column.indexKind);
        }
        m_tables.push_back(std::move(structure));
    }
    // A creation order that is given must name every table, since only the listed ones are
    // created.
    if (m_creationOrder.empty()) {
        for (std::size_t i = 0; i < m_tables.size(); ++i) {
            m_creationOrder.push_back(i);
        }
    }
}

CReportFrame::~CReportFrame()
{
    if (m_database.IsOpen()) {
        CloseDatabase();
    }
}

std::optional<std::string> CReportFrame::ChoosePath(const std::string& path) const
{
    if (!path.empty() && path != CZentrice::s_szUnsetFileCreationPath) {
        return path;
    }
    if (m_defaultFileName == nullptr) {
        CLog::AddToLog(CLog::Error, "CReportFrame::ChoosePath() No file named for the report");
        return std::nullopt;
    }
    std::optional<std::string> chosen = platform::UserServices().SaveFileDialog(
        NReportFrame::kDialogTitle, m_defaultFileName, NReportFrame::kDialogFilter);
    if (!chosen || chosen->empty()) {
        return std::nullopt;
    }
    // "fleet" becomes "fleet.sqlite", but "fleet.june" already has an extension and is kept. A
    // path given by the caller is returned earlier, unchanged.
    if (std::filesystem::path(*chosen).extension().empty()) {
        *chosen += NReportFrame::kExtension;
    }
    return chosen;
}

void CReportFrame::Write(const std::string& path, const std::function<void()>& fill)
{
    // This stands outside the try block, so a file that could not be deleted is not removed by the
    // cleanup below.
    if (!NOrbelGlobals::EnsureFileDeleted(path)) {
        throw CFileException(path, std::strerror(errno));
    }
    try {
        CreateDatabase(path);
        CreateDatabaseStructure();
        fill();
        CloseDatabase();
    } catch (...) {
        // The database is closed before its file is removed. The error code keeps a failed removal
        // from throwing and replacing the exception that is passed on.
        if (m_database.IsOpen()) {
            CloseDatabase();
        }
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
}

void CReportFrame::CreateDatabase(const std::string& path) { m_database.Create(path); }

void CReportFrame::CreateDatabaseStructure()
{
    for (std::size_t table : m_creationOrder) {
        m_tables.at(table)->Create(m_database);
    }
}

// The index follows the layout's table order, not the creation order.
void CReportFrame::Populate(std::size_t table, const CTableRows& rows)
{
    m_tables.at(table)->FillWithData(rows.Rows(), m_database);
}

void CReportFrame::CloseDatabase() { m_database.Close(); }
