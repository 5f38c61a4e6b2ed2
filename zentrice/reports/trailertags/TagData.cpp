/*
 * Turns the intervals collected in a CTagInfo into three in-memory tables of rows. CreateData
 * walks the intervals first, then the map of tag names, and appends one master row last, because
 * that row carries the two counts the earlier loops produce. Values are added by position, so each
 * run of AddItem calls has to follow the column order of the matching table in TagReport.cpp. The
 * info, display and calculation objects are held by reference and must outlive this object.
 */
#include "zentrice/reports/trailertags/TagData.h"

#include <cstdlib>

#include "shared/time/Clock.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/trailertags/TagInfo.h"

namespace {

constexpr double kNoCoordinate = -999.0;
constexpr const char* kNoText = "-";
constexpr const char* kNoAddress = "--";
constexpr long kNoOffset = -999999;
constexpr long kNoDuration = -1;
constexpr long kNoTimeSpan = -1;

std::string OrNoAddress(const std::string& text) { return text.empty() ? kNoAddress : text; }

}  // namespace

CTagData::CTagData(CTagInfo& info, const CReportDisplayInfo& display, const CReportCalculationInfo& calculation)
    : m_Info(info), m_Display(display), m_Calculation(calculation)
{
}

// Both casts to a reference: an info that is not a CTagInfo throws std::bad_cast here instead of
// giving a null pointer.
std::unique_ptr<NReportObjects::IReportData> CTagData::Make(const CZentrice& request,
                                                            NReportObjects::IVehicleListData& info)
{
    return std::make_unique<CTagData>(dynamic_cast<CTagInfo&>(info), request.GetDisplayInfo(),
                                      request.GetCalculationInfo());
}

long CTagData::CreateData()
{
    // Ids start at 1 through the pre-increment, so after the loop `id` is also the number of rows:
    // three intervals give ids 1, 2, 3 and a count of 3.
    int id = 0;
    for (const CAttachment& attachment : m_Info.GetAttachments()) {
        AddAttachmentRow(attachment, ++id);
    }
    m_nAttachments = id;

    int tagRow = 0;
    for (const auto& [tagId, registration] : m_Info.GetTrailerTagNames()) {
        CTableEntry& row = m_rows[eTrailerTags].Append();
        row.AddItem(static_cast<long>(++tagRow));
        row.AddItem(static_cast<long>(tagId));
        row.AddItem(registration.c_str());
    }
    m_nTrailerTags = tagRow;

    CTableEntry& master = m_rows[eMaster].Append();
    master.AddItem(kNoText);
    master.AddItem(static_cast<long>(m_nTrailerTags));
    master.AddItem(m_Display.GetAnalysisPeriodStartDate());
    master.AddItem(m_Display.GetAnalysisPeriodEndDate());
    master.AddItem(kNoTimeSpan);
    master.AddItem(static_cast<long>(m_nAttachments));
    master.AddItem(m_Display.GetTitle().c_str());
    master.AddItem(m_Display.GetTitleType() == CReportDisplayInfo::eEntityGroup);
    master.AddItem(true);
    master.AddItem(m_Display.GetTimeZoneDescription().c_str());
    master.AddItem(m_Display.IsUsedLocalTime());
    master.AddItem(static_cast<long>(m_Calculation.GetSecondsBetweenFixes()));
    return m_nAttachments;
}

void CTagData::AddAttachmentRow(const CAttachment& attachment, int id)
{
    const CPosition& position = attachment.GetPosition();
    const bool positioned = position.GetStatus() == CPosition::ePositionValid;
    const bool endValid = attachment.GetEnd().GetStatus() == COleDateTime::valid;
    // The two placeholders differ on purpose: "-" stays when there is no valid position, while
    // "--" means a position was there but the lookup left that text empty.
    std::string endLocation = kNoText;
    std::string endPostcode = kNoText;
    if (positioned) {
        CZentrice::GetAddressAndPostcode_Caller(position.GetLat(), position.GetLong(), endLocation, endPostcode);
        endLocation = OrNoAddress(endLocation);
        endPostcode = OrNoAddress(endPostcode);
    }
    COleDateTime endFixTime(0.0);
    long endFixOffset = kNoOffset;
    // Fix time and offset need both a valid end and a valid position; otherwise they stay at the
    // zero date-time and -999999.
    if (endValid && positioned) {
        endFixTime = m_Display.ConvertForUser(position.GetTimestamp());
        // The offset has no sign: a fix 30 seconds before the end and one 30 seconds after it both
        // give 30.
        endFixOffset = std::labs(CClock::GetDifferenceInSeconds(attachment.GetEnd(), position.GetTimestamp()));
    }
    // An open interval's end is written as the zero date-time.
    const COleDateTime end = endValid ? m_Display.ConvertForUser(attachment.GetEnd()) : COleDateTime(0.0);
    const COleDateTime start = attachment.GetStart().GetStatus() == COleDateTime::valid
                                   ? m_Display.ConvertForUser(attachment.GetStart())
                                   : COleDateTime(0.0);

    CTableEntry& row = m_rows[eAttachments].Append();
    row.AddItem(static_cast<long>(id));
    row.AddItem(static_cast<long>(attachment.GetTagId()));
    row.AddItem(start);
    row.AddItem(kNoCoordinate);
    row.AddItem(kNoCoordinate);
    row.AddItem(kNoText);
    row.AddItem(kNoText);
    row.AddItem(COleDateTime(0.0));
    row.AddItem(kNoOffset);
    row.AddItem(end);
    row.AddItem(position.GetLat());
    row.AddItem(position.GetLong());
    row.AddItem(endLocation.c_str());
    row.AddItem(endPostcode.c_str());
    row.AddItem(endFixTime);
    row.AddItem(endFixOffset);
    row.AddItem(kNoDuration);
    row.AddItem(attachment.GetUnitId().c_str());
    // The kind becomes two flags, Trailer and Tractor: 1 gives 1 and 0, 0 gives 0 and 1, and -1
    // (unknown) gives 0 and 0.
    row.AddItem(attachment.GetUnitKind() > 0 ? 1 : 0);
    row.AddItem(attachment.GetUnitKind() == 0 ? 1 : 0);
}
