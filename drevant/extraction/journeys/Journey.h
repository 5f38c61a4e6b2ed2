// The journey (location) report of one unit over a period: runs the journey
// builder and writes its entries as the table "Journey" and one row of
// metrics as "Journey Metrics" into a new report database.
//
// Invariants:
// - All computing happens in the constructor; the export only writes, and
//   exporting again writes the same data into a new file.
// - In "Journey" the numbers are written as the entries hold them (missing
//   markers included); in "Journey Metrics" an item that is not valid (a
//   missing total, an empty text, an invalid time) stays NULL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drevant/extraction/common/ReportTableWriter.h"
#include "drevant/extraction/journeys/JEntryCreator.h"

class CMessageCollection;
class CShift;

// One column of the metrics row: its name, kind, value and whether the
// value is valid (else the column is left NULL).
class CJourneyInfo {
public:
    CJourneyInfo(std::string name, double value);                   // valid when 0 or more
    CJourneyInfo(std::string name, const std::string& text);        // valid when not empty
    CJourneyInfo(std::string name, bool value);                     // always valid
    CJourneyInfo(std::string name, int value);                      // always valid
    CJourneyInfo(std::string name, const COleDateTime& value);      // valid when its status is
    CJourneyInfo(std::string name, const COleDateTimeSpan& value);  // whole seconds; valid when its status is

    const std::string& GetName() const { return m_name; }
    NExtractionDb::EColumnType GetType() const { return m_type; }
    bool IsValid() const { return m_valid; }
    // The value to write: NULL when not valid.
    NExtractionDb::Value GetValue() const { return m_valid ? m_value : NExtractionDb::Value(); }
    NExtractionDb::SColumn Column() const;

private:
    std::string m_name;
    NExtractionDb::Value m_value;
    NExtractionDb::EColumnType m_type;
    bool m_valid;
};

// The report thresholds shown in the metrics row (preferences, minutes).
struct SJourneyReportThresholds {
    int minimumStandMinutes = 0;
    int minimumIdleMinutes = 5;
};

class CJourney {
public:
    static const std::string s_strJourneyEntriesTableName;  // "Journey"
    static const std::string s_strJourneyMetricsTableName;  // "Journey Metrics"
    static constexpr const char* s_szDefaultFileName = "Journey Report.sqlite";
    // The count box: the number, then this text.
    static constexpr const char* s_szResultText = " distinct journeys exported successfully.";
    static constexpr const char* s_szResultCaption = "Access export result";

    CJourney(CMessageCollection& messages, int minutesForVehicleStationary, bool localTime, bool metric,
             const CShift& shift, const SJourneyReportThresholds& thresholds = {});
    virtual ~CJourney() = default;
    CJourney(const CJourney&) = delete;
    CJourney& operator=(const CJourney&) = delete;

    // Writes the database; the number of journeys written, 0 when the user
    // cancels the file dialog (asked for when the path is null or empty).
    // A null path also tells the user the number.
    long ExportInAccessFormat(const char* path);

    bool ContainsIgnitionInfo() const { return m_creator.IsIgnitionInfoAvailable(); }
    bool ContainsFuelInfo() const { return m_creator.IsFuelInfoAvailable(); }
    bool GetIsShiftActive() const { return m_creator.GetIsShiftActive(); }
    const CJEntryCreator& GetCreator() const { return m_creator; }
    const std::vector<CJourneyInfo>& GetMetrics() const { return m_metrics; }

private:
    long InitialiseJourneyEntriesTable(CDaoDatabase& database) const;
    void InitialiseJourneyMetricsTable(CDaoDatabase& database) const;
    void BuildMetrics(const SJourneyReportThresholds& thresholds);

    CMessageCollection& m_messages;
    std::string m_vehicleId;
    std::vector<CJourneyInfo> m_metrics;
    bool m_localTime;
    bool m_metric;
    const CShift& m_shift;
    CJEntryCreator m_creator;
};
