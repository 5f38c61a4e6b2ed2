/*
 * Builds report and data objects that write down how they are used and compute nothing. A Create
 * method of the factory adds a line to the journal, then hands back an object that holds a
 * reference to the factory and a word naming itself. Later calls on that object add their lines to
 * the same journal, so creations and uses of different objects stand in the order they happened.
 * The objects look up their results in the factory's settings when called. The factory therefore
 * has to outlive what it created.
 */
#include "RecordingReports.h"

#include <fstream>

#include "platform/database/ReportDatabase.h"
#include "zentrice/journeys/LogonChunks.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/Zentrice.h"

namespace report_test {

namespace {

using NReportObjects::IAccessReport;
using NReportObjects::ICommonVehicleData;
using NReportObjects::IDailyFleetData;
using NReportObjects::IDailyVehicleData;
using NReportObjects::IDruskReport;
using NReportObjects::IEventListData;
using NReportObjects::IJauntReport;
using NReportObjects::IReportData;
using NReportObjects::IVehicleListData;

// The count is taken when the line is written, so messages added to the collection later don't
// change a line already in the journal.
std::string Count(const CMessageCollection& messages) { return std::to_string(messages.GetMessageCount()); }

// Writes a stand-in file at the path (or throws after starting it) and
// returns what the test chose.
template <class Interface>
class CReport : public Interface {
public:
    // CDrusk and CJaunt inherit this constructor, so a report of either kind is made from a
    // factory and the word for its "export" line.
    CReport(CRecordingFactory& factory, std::string name) : m_factory(factory), m_name(std::move(name)) {}
    long ExportInAccessFormat(const std::string& path) override
    {
        // Noted before the file is touched, so an export that goes on to throw still has its line.
        m_factory.Note("export " + m_name);
        // The stream is a temporary that ends with this statement, so the file is closed before
        // the throw or return below. Its whole content is the report's word, which tells a reader
        // of the file which report wrote it.
        std::ofstream(path) << m_name;
        // Checked after the write, so a failing export leaves a file behind at the path. The throw
        // wins over exportResult.
        if (m_factory.settings.exportThrows) {
            throw CDaoException("disk full");
        }
        return m_factory.settings.exportResult;
    }

protected:
    // A reference, not a copy: lines go to the factory's own journal, and a setting changed after
    // the report was created still takes effect.
    CRecordingFactory& m_factory;
    std::string m_name;
};

class CDrusk : public CReport<IDruskReport> {
public:
    using CReport::CReport;
    void SetOptions(bool geo, const double& metres) override
    {
        // The flag prints as 1 or 0 and the distance loses its fraction: true and 250.9 give
        // "options 1 250".
        m_factory.Note("options " + std::to_string(geo) + " " + std::to_string(static_cast<int>(metres)));
    }
};

class CJaunt : public CReport<IJauntReport> {
public:
    using CReport::CReport;
    void SetReportType(int type) override { m_factory.Note("type " + std::to_string(type)); }
    // Leaves no line, so the journal can't show whether or with what value it was called.
    void SetMinimumShowTime(long) override {}
};

// Records only that a day was asked for. The readings and the request for a summary are accepted
// without a line.
class CVehicleDays : public IDailyVehicleData {
public:
    CVehicleDays(CRecordingFactory& factory, std::string unit) : m_factory(factory), m_unit(std::move(unit)) {}
    // The period is not recorded, so three days for unit TRUCK1 are three equal lines "day
    // TRUCK1". The reference returned is to the same object each time and stays valid as long as
    // this one lives.
    ICommonVehicleData& CreateAnotherDay(const CChunk&) override
    {
        m_factory.Note("day " + m_unit);
        return m_day;
    }
    void SetFinalOdometerReading(const double&) override {}
    void SetFinalEngineTimeReading(long) override {}
    void CreateSummaryOfAllDays() override {}
    // Points to the same object that the days use, so it is not null even when no day or summary
    // was created.
    const ICommonVehicleData* GetSummaryPtr() const override { return &m_day; }

private:
    CRecordingFactory& m_factory;
    std::string m_unit;
    NReportObjects::CIgnoredVehicleDay m_day;
};

// Hands out one vehicle object per call and owns them all. Asking twice for the same unit gives
// two objects and two lines.
class CFleet : public IDailyFleetData {
public:
    explicit CFleet(CRecordingFactory& factory) : m_factory(factory) {}
    IDailyVehicleData& CreateAnotherVehicle(const std::string& unit) override
    {
        m_factory.Note("vehicle " + unit);
        m_vehicles.push_back(std::make_unique<CVehicleDays>(m_factory, unit));
        return *m_vehicles.back();
    }
    void CreateSummaryOfAllVehicles() override {}

private:
    CRecordingFactory& m_factory;
    // Held by pointer so that references returned earlier stay valid when the vector grows and
    // moves its elements.
    std::vector<std::unique_ptr<CVehicleDays>> m_vehicles;
};

// Serves both as plain report data and as an event list. Which calls a caller can reach depends on
// the interface the factory method returns.
class CData : public IEventListData {
public:
    CData(CRecordingFactory& factory, std::string name) : m_factory(factory), m_name(std::move(name)) {}
    long CreateData() override
    {
        m_factory.Note("rows " + m_name);
        return m_factory.settings.rows;
    }
    long CreateEventList(CMessageCollection& messages) override
    {
        // For word "area", vehicle TRUCK1 and 3 messages the line is "events area TRUCK1 3".
        m_factory.Note("events " + m_name + " " + messages.GetVehicleId() + " " + Count(messages));
        return m_factory.settings.eventListResult;
    }

private:
    CRecordingFactory& m_factory;
    std::string m_name;
};

class CListData : public IVehicleListData {
public:
    CListData(CRecordingFactory& factory, std::string name) : m_factory(factory), m_name(std::move(name)) {}
    long CreateData() override
    {
        m_factory.Note("rows " + m_name);
        return m_factory.settings.rows;
    }
    // The second collection may be null, and then its part is left out. With 4 messages for TRUCK1
    // as unit 7 the line is "add fridge TRUCK1 4 #7"; with 2 more in a second collection it is
    // "add fridge TRUCK1 4 +2 #7". An empty second collection shows as "+0", so it can be told
    // from null.
    void AddVehicleData(CMessageCollection& messages, CMessageCollection* second, int unitNumber) override
    {
        m_factory.Note("add " + m_name + " " + messages.GetVehicleId() + " " + Count(messages) +
                       (second != nullptr ? " +" + Count(*second) : "") + " #" + std::to_string(unitNumber));
    }

private:
    CRecordingFactory& m_factory;
    std::string m_name;
};

}  // namespace

std::vector<std::string> CRecordingFactory::Lines(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : journal) {
        // rfind with position 0 tries a match at the start only and doesn't search the rest of the
        // line. The prefix need not end at a word: "data fleet" also finds "data fleetdays", and
        // "data tag" also finds "data taginfo". An empty prefix returns the whole journal.
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreateRealTimeEventsReport(const CZentrice&, CMessageCollection& m,
                                                                            const CShift&)
{
    Note("report events " + Count(m));
    return std::make_unique<CReport<IAccessReport>>(*this, "events");
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreateRevBandsReport(const CZentrice&, CMessageCollection& m,
                                                                      const CShift&)
{
    Note("report revbands " + Count(m));
    return std::make_unique<CReport<IAccessReport>>(*this, "revbands");
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreateGearsReport(const CZentrice&, CMessageCollection& m,
                                                                   const CShift&)
{
    Note("report gears " + Count(m));
    return std::make_unique<CReport<IAccessReport>>(*this, "gears");
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreatePerformanceReport(const CZentrice&, CMessageCollection& m,
                                                                         const CShift&)
{
    Note("report performance " + Count(m));
    return std::make_unique<CReport<IAccessReport>>(*this, "performance");
}

std::unique_ptr<IReportData> CRecordingFactory::CreateUnitGeofenceData(const CZentrice&, CMessageCollection& m,
                                                                      CUserPlaceCollection&, CVehicle&,
                                                                      const CShift&)
{
    Note("data unitgeofence " + Count(m));
    return std::make_unique<CData>(*this, "unitgeofence");
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreateUnitGeofenceReport(IReportData&)
{
    Note("report unitgeofence");
    return std::make_unique<CReport<IAccessReport>>(*this, "unitgeofence");
}

std::unique_ptr<IDruskReport> CRecordingFactory::CreateDruskReport(const CZentrice&, CMessageCollection& e,
                                                                  CMessageCollection& ev)
{
    // The two counts stand in parameter order, e before ev, so swapped collections show up
    // whenever their sizes differ.
    Note("report drusk " + Count(e) + " " + Count(ev));
    return std::make_unique<CDrusk>(*this, "drusk");
}

std::unique_ptr<IDailyVehicleData> CRecordingFactory::CreateDailyVehicleData(const CZentrice& request)
{
    Note("data vehicle");
    // The subject name of the request becomes the unit in the "day" lines. In a fleet run that
    // name comes from CreateAnotherVehicle instead.
    return std::make_unique<CVehicleDays>(*this, request.GetSubjectName());
}

std::unique_ptr<IJauntReport> CRecordingFactory::CreateJauntReport(const CZentrice&, const CTripChunk& trip,
                                                                  const CCuteChunk& powerTakeOff,
                                                                  const ICommonVehicleData*, const IShiftInfo&)
{
    // Counts sub-chunks, not time: a trip of 3 and a power take-off of 1 give "report jaunt 3 pto
    // 1". The vehicle data pointer is not read, so it may be null here.
    Note("report jaunt " + std::to_string(trip.GetNumSubChunks()) + " pto " +
         std::to_string(powerTakeOff.GetNumSubChunks()));
    return std::make_unique<CJaunt>(*this, "jaunt");
}

std::unique_ptr<IDailyFleetData> CRecordingFactory::CreateDailyFleetData(const CZentrice&)
{
    // The word differs from the "data fleet" of CreateFleetData, which is made from this object.
    Note("data fleetdays");
    return std::make_unique<CFleet>(*this);
}

std::unique_ptr<IReportData> CRecordingFactory::CreateFleetData(const CZentrice&, const IDailyFleetData&)
{
    Note("data fleet");
    return std::make_unique<CData>(*this, "fleet");
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreateFleetReport(IReportData&)
{
    Note("report fleet");
    return std::make_unique<CReport<IAccessReport>>(*this, "fleet");
}

std::unique_ptr<IEventListData> CRecordingFactory::CreateAreaGeofenceData(const CZentrice&, const Cint64&,
                                                                         const CShift&, CUserPlaceCollection&,
                                                                         CVehicleCollection&)
{
    Note("data area");
    return std::make_unique<CData>(*this, "area");
}

// Creates no object; the line's place in the journal is what shows when the metrics were asked
// for.
void CRecordingFactory::CreateAreaGeofenceEventMetrics(IEventListData&) { Note("metrics area"); }

std::unique_ptr<IAccessReport> CRecordingFactory::CreateAreaGeofenceReport(IEventListData&)
{
    Note("report area");
    return std::make_unique<CReport<IAccessReport>>(*this, "area");
}

std::unique_ptr<IEventListData> CRecordingFactory::CreateSpeedingData(const CZentrice&)
{
    Note("data speeding");
    return std::make_unique<CData>(*this, "speeding");
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreateSpeedingReport(IEventListData&)
{
    Note("report speeding");
    return std::make_unique<CReport<IAccessReport>>(*this, "speeding");
}

std::unique_ptr<IVehicleListData> CRecordingFactory::CreatePositionData(const CZentrice&)
{
    Note("data position");
    return std::make_unique<CListData>(*this, "position");
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreatePositionReport(IVehicleListData&)
{
    Note("report position");
    return std::make_unique<CReport<IAccessReport>>(*this, "position");
}

std::unique_ptr<IVehicleListData> CRecordingFactory::CreateFridgeData(const CZentrice&)
{
    Note("data fridge");
    return std::make_unique<CListData>(*this, "fridge");
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreateFridgeReport(IVehicleListData&, int type)
{
    // The type appears in this line only. The later export line is "export fridge" for any type.
    Note("report fridge " + std::to_string(type));
    return std::make_unique<CReport<IAccessReport>>(*this, "fridge");
}

std::unique_ptr<IVehicleListData> CRecordingFactory::CreateTagInfo(const CZentrice&)
{
    // The line says "taginfo" but the object calls itself "tag", so its vehicles are logged as
    // "add tag". A "rows tag" line can come from this object or from the one CreateTagData
    // returns.
    Note("data taginfo");
    return std::make_unique<CListData>(*this, "tag");
}

std::unique_ptr<IReportData> CRecordingFactory::CreateTagData(const CZentrice&, IVehicleListData&)
{
    Note("data tag");
    return std::make_unique<CData>(*this, "tag");
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreateTagReport(IReportData&)
{
    Note("report tag");
    return std::make_unique<CReport<IAccessReport>>(*this, "tag");
}

std::unique_ptr<IReportData> CRecordingFactory::CreateDriverData(const CZentrice&, const CLogonChunkSet& logons)
{
    // Two numbers taken from the logons at creation, as in "data driver 2 units 1 active".
    Note("data driver " + std::to_string(logons.GetNumUnits()) + " units " +
         std::to_string(logons.GetNumActiveDrivers()) + " active");
    return std::make_unique<CData>(*this, "driver");
}

std::unique_ptr<IAccessReport> CRecordingFactory::CreateDriverReport(IReportData&, int type)
{
    Note("report driver " + std::to_string(type));
    return std::make_unique<CReport<IAccessReport>>(*this, "driver");
}

}  // namespace report_test
