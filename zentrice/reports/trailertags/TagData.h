// The rows of the trailer tag report from the collected intervals:
// "Attachments" (one per interval, with where and when it ended), "Trailer
// Tags" (each tag once, by ascending id, with its latest registration) and
// one "Master" row.
//
// An interval's start columns keep their "nothing known" defaults (-999
// positions, "-" texts, -999999 offsets); its end columns carry the end
// position found (1111.1111 when none), and the fix time, offset and
// address only when a position was found.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CAttachment;
class CTagInfo;
class CZentrice;

class CTagData : public NReportObjects::IReportData {
public:
    enum ETable : std::size_t { eTrailerTags, eAttachments, eMaster, eTableCount };

    CTagData(CTagInfo& info, const CReportDisplayInfo& display, const CReportCalculationInfo& calculation);
    static std::unique_ptr<NReportObjects::IReportData> Make(const CZentrice& request,
                                                             NReportObjects::IVehicleListData& info);

    // Builds "Attachments", then "Trailer Tags", then "Master"; the number
    // of attachments.
    long CreateData() override;

    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }
    int GetTrailerTagCount() const { return m_nTrailerTags; }

private:
    void AddAttachmentRow(const CAttachment& attachment, int id);

    std::array<CTableRows, eTableCount> m_rows;
    CTagInfo& m_Info;
    const CReportDisplayInfo& m_Display;
    const CReportCalculationInfo& m_Calculation;
    int m_nTrailerTags = -1;
    int m_nAttachments = -1;
};
