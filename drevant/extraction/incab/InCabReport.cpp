/*
 * Exports the in-cab messages of a collection to a database file as soon as the object is
 * constructed. The constructor hands a callback to the report file writer, which supplies the open
 * database; the callback creates both tables, filters the messages by type and finishes with one
 * metrics row. The collection is held by pointer and not owned.
 */
#include "drevant/extraction/incab/InCabReport.h"

#include "comms/messages/InCabMessage.h"
#include "drevant/extraction/common/ReportTableWriter.h"
#include "zentrice/logdb/MessageCollection.h"

namespace db = NExtractionDb;

namespace {

constexpr int kTextSize = 255;

}  // namespace

CInCabReport::CInCabReport(CMessageCollection& messages, const std::string& path) : m_messages(&messages)
{
    ExportInAccessFormat(path);
}

void CInCabReport::ExportInAccessFormat(const std::string& path)
{
    db::WriteReportFile(path, [this](CDaoDatabase& database) {
        db::CReportTableWriter messages(database, s_szMessagesTableName,
                                        {{"TimeStamp", db::eDate},
                                         {"Msg Id", db::eText, kTextSize},
                                         {"Msg Data", db::eText, kTextSize}});
        db::CReportTableWriter metrics(database, s_szMetricsTableName,
                                       {{"Vehicle Id", db::eText, kTextSize},
                                        {"Start Analysis", db::eDate},
                                        {"End Analysis", db::eDate}});
        const unsigned long count = m_messages->GetMessageCount();
        for (unsigned int i = 0; i < count; ++i) {
            // The cast yields null for other message types, which is how they are filtered out.
            const auto* inCab = dynamic_cast<const CGsmInCabMessage*>(m_messages->GetMessageA(i));
            if (inCab != nullptr) {
                // Values must follow the column order declared above: time stamp, descriptor,
                // data.
                messages.Insert({inCab->GetTimeStamp(), inCab->GetInCabMessageDescriptor(),
                                 inCab->FormatInCabDataForReportExport()});
            }
        }
        COleDateTime start;
        COleDateTime end;
        m_messages->GetLocalAnalysisTimeSpan(start, end);
        // Written even when no in-cab message was found, so an empty export still names the
        // vehicle and range.
        metrics.Insert({m_messages->GetVehicleId(), start, end});
    });
}
