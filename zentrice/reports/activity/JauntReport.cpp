/*
 * Turns the form number into a list of row-building steps and a table layout, runs the steps and
 * writes the result. CreateData looks the form up and calls its steps in order on the one
 * CJauntData the report holds. ExportInAccessFormat runs CreateData first, then lays out the
 * tables and fills them by position, so the table order in LayoutOf and the one in the export must
 * stay the same.
 */
#include "zentrice/reports/activity/JauntReport.h"

#include <optional>
#include <vector>

#include "zentrice/reports/activity/MasterTables.h"

namespace {

using Step = void (CJauntData::*)();

// The member rows names the table whose size CreateData returns. It is set even when the form has
// no table of its own: the performance form counts eChunks.
struct SForm {
    const char* table;  // the form's own table, or null
    CJauntData::ETable rows;
    std::vector<Step> steps;
};

// The type is the index into kForms, so the entries must stay in the order of the type values 0 to
// 4. Negative types and 5 or more get kNoForm.
const SForm& FormOf(int type)
{
    static const SForm kForms[] = {
        {"Journeys", CJauntData::eJourneys,
         {&CJauntData::CreateChunkRows, &CJauntData::CreateJourneyRows, &CJauntData::CreateMasterRow}},
        {"Standings", CJauntData::eStandings,
         {&CJauntData::CreateChunkRows, &CJauntData::CreateStandingRows, &CJauntData::CreateMasterRow}},
        {"Idlings", CJauntData::eIdlings,
         {&CJauntData::CreateChunkRows, &CJauntData::CreateDiagnosticPtoRows, &CJauntData::CreateMasterPtoInfoRow,
          &CJauntData::CreateIdlingRows, &CJauntData::CreateMasterRow}},
        {"Jaunts", CJauntData::eJaunts,
         {&CJauntData::CreateChunkRows, &CJauntData::CreateJauntRows, &CJauntData::CreateMasterRow}},
        {nullptr, CJauntData::eChunks, {&CJauntData::CreateChunkRows, &CJauntData::CreateMasterRow}},
    };
    static const SForm kNoForm{nullptr, CJauntData::eChunks, {}};
    return type >= 0 && type < static_cast<int>(std::size(kForms)) ? kForms[type] : kNoForm;
}

// The tables in the order they are created.
NReportFrame::SLayout LayoutOf(const SForm& form)
{
    NReportFrame::SLayout layout{nullptr,
                                 {NActivity::ChunkTable("Diagnostic PTO"), NActivity::ChunkTable("Chunks"),
                                  NActivity::MasterTable(), NActivity::MasterPtoInfoTable()}};
    // Added last, so it has index 4 and the common tables keep 0 to 3 in every form.
    if (form.table != nullptr) {
        layout.tables.push_back(NActivity::ChunkTable(form.table));
    }
    return layout;
}

}  // namespace

// m_Data keeps references to the members passed here, not to the parameters, so those members must
// stay declared before it.
CJauntReport::CJauntReport(const CTripChunk& trip, const CCuteChunk& powerTakeOff, const CCommonVehicleData& totals,
                           bool localTime, const CAnyChunk& analysisPeriod, const CShiftInfo& shift,
                           const CReportDisplayInfo& display, long distanceUnit, long fluidUnit, long economyUnit,
                           long odometerUnit, int minutesToDetectStop, int secondsBetweenFixes,
                           const CReportCalculationInfo& calculation)
    : m_Totals(totals),
      m_Shift(shift),
      m_Display(display),
      m_Calculation(calculation),
      m_Data(trip, powerTakeOff, m_Totals, localTime, analysisPeriod, m_Shift, m_Display, distanceUnit, fluidUnit,
             economyUnit, odometerUnit, minutesToDetectStop, secondsBetweenFixes, m_Calculation)
{
}

long CJauntReport::CreateData()
{
    m_Data.SetMinimumShowTime(m_lMinimumShowTime);
    const SForm& form = FormOf(m_Type);
    if (form.steps.empty()) {
        return -1;
    }
    for (Step step : form.steps) {
        (m_Data.*step)();
    }
    return static_cast<long>(m_Data.Rows(form.rows).Size());
}

long CJauntReport::ExportInAccessFormat(const std::string& path)
{
    const long count = CreateData();
    const SForm& form = FormOf(m_Type);
    CReportFrame frame(LayoutOf(form));
    const std::optional<std::string> chosen = frame.ChoosePath(path);
    if (!chosen) {
        return 0;
    }
    frame.Write(*chosen, [&] {
        const CJauntData::ETable order[] = {CJauntData::eDiagnosticPto, CJauntData::eChunks, CJauntData::eMaster,
                                            CJauntData::eMasterPtoInfo, form.rows};
        // Without a table of its own the form repeats eChunks as fifth entry; stopping at 4 keeps
        // it from being written to a table the layout lacks.
        const std::size_t tables = form.table != nullptr ? 5 : 4;
        for (std::size_t table = 0; table < tables; ++table) {
            frame.Populate(table, m_Data.Rows(order[table]));
        }
    });
    return count;
}
