#include "zentrice/reports/factory/StandInReports.h"

#include <vector>

#include "shared/log/Log.h"

namespace NReportStandIns {

namespace {

using namespace NReportObjects;

void NoteStandIn(const char* maker)
{
    CLog::AddToLog(CLog::Error, "CReportObjectFactory::%s() This report is not available yet: nothing is written",
                   maker);
}

// Deriving from the interface given as a parameter lets one override serve three interfaces; a
// class with further pure methods must still override those itself.
template <class I>
class TReport : public I {
public:
    long ExportInAccessFormat(const std::string&) override { return 0; }
};

class CDrusk : public TReport<IDruskReport> {
public:
    void SetOptions(bool, const double&) override {}
};

class CJaunt : public TReport<IJauntReport> {
public:
    void SetReportType(int) override {}
    void SetMinimumShowTime(long) override {}
};

template <class I>
class TData : public I {
public:
    long CreateData() override { return 0; }
};

class CEventList : public TData<IEventListData> {
public:
    long CreateEventList(CMessageCollection&) override { return 0; }
};

class CVehicleList : public TData<IVehicleListData> {
public:
    void AddVehicleData(CMessageCollection&, CMessageCollection*, int) override {}
};

// Every day handed out is the same empty one.
class CVehicleDays : public IDailyVehicleData {
public:
    ICommonVehicleData& CreateAnotherDay(const CChunk&) override { return m_day; }
    void SetFinalOdometerReading(const double&) override {}
    void SetFinalEngineTimeReading(long) override {}
    void CreateSummaryOfAllDays() override {}
    const ICommonVehicleData* GetSummaryPtr() const override { return &m_day; }

private:
    // Both the days handed out and the summary pointer refer to this member, so they are valid
    // only as long as this object lives.
    NReportObjects::CIgnoredVehicleDay m_day;
};

class CFleetDays : public IDailyFleetData {
public:
    IDailyVehicleData& CreateAnotherVehicle(const std::string&) override
    {
        m_vehicles.push_back(std::make_unique<CVehicleDays>());
        // The vector may move its unique_ptrs when it grows, but the vehicles stay where they are,
        // so references given out earlier remain valid.
        return *m_vehicles.back();
    }
    void CreateSummaryOfAllVehicles() override {}

private:
    std::vector<std::unique_ptr<CVehicleDays>> m_vehicles;
};

template <class I, class StandIn>
std::unique_ptr<I> Logged(const char* maker)
{
    NoteStandIn(maker);
    return std::make_unique<StandIn>();
}

}  // namespace

// The interface is deduced from the return type. A new interface needs its specialisation declared
// in the header and defined here.
template <>
std::unique_ptr<IAccessReport> Make(const char* maker)
{
    return Logged<IAccessReport, TReport<IAccessReport>>(maker);
}
template <>
std::unique_ptr<IDruskReport> Make(const char* maker)
{
    return Logged<IDruskReport, CDrusk>(maker);
}
template <>
std::unique_ptr<IJauntReport> Make(const char* maker)
{
    return Logged<IJauntReport, CJaunt>(maker);
}
template <>
std::unique_ptr<IReportData> Make(const char* maker)
{
    return Logged<IReportData, TData<IReportData>>(maker);
}
template <>
std::unique_ptr<IEventListData> Make(const char* maker)
{
    return Logged<IEventListData, CEventList>(maker);
}
template <>
std::unique_ptr<IVehicleListData> Make(const char* maker)
{
    return Logged<IVehicleListData, CVehicleList>(maker);
}
template <>
std::unique_ptr<IDailyVehicleData> Make(const char* maker)
{
    return Logged<IDailyVehicleData, CVehicleDays>(maker);
}
template <>
std::unique_ptr<IDailyFleetData> Make(const char* maker)
{
    return Logged<IDailyFleetData, CFleetDays>(maker);
}

}  // namespace NReportStandIns
