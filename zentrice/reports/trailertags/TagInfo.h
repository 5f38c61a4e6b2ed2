// The trailer attachment intervals of every unit of a trailer tag report,
// collected unit by unit in the order the units are added.
//
// Each unit's trailer tag records run through a fresh CAttachmentTracker;
// every interval closed by a record gets the position of the unit's fix
// nearest to that record (within 120 seconds), so each interval carries
// where it ended. The interval still open after a unit's last record is
// kept without a position.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/trailertags/Attachment.h"

class CZentrice;

class CTagInfo : public NReportObjects::IVehicleListData {
public:
    static constexpr long kFixWindowSeconds = 120;

    explicit CTagInfo(const CChunk& period);
    static std::unique_ptr<NReportObjects::IVehicleListData> Make(const CZentrice& request);

    // Appends the unit's intervals; `kind` is 1 for a trailer unit, 0 for
    // any other, -1 when unknown. Returns 2.
    int AddVehicleData(const CMessageCollection& messages, int kind);
    // The run's form: `unitNumber` is the unit's kind.
    void AddVehicleData(CMessageCollection& messages, CMessageCollection* second, int unitNumber) override;
    // The number of intervals collected.
    long CreateData() override { return static_cast<long>(m_Attachments.size()); }

    const std::vector<CAttachment>& GetAttachments() const { return m_Attachments; }
    // Tag id to registration, the later interval's text winning.
    const std::map<int, std::string>& GetTrailerTagNames();

private:
    const CChunk& m_AnalysisPeriod;
    std::vector<CAttachment> m_Attachments;
    std::map<int, std::string> m_TagNames;
};
