// The in-cab report: a unit's in-cab records over a period (driver log-in
// and log-out, fuel-card deliveries, fuellings, loads) written as the table
// "In Cab Messages", one row per record in the collection's order, and one
// row of "In Cab Metrics" (the unit and the local analysis range).
//
// Invariants:
// - Constructing the report writes the whole database at the path; an
//   existing file is replaced.
// - Every in-cab record of the collection is written, however many; other
//   records are skipped.
// - A failure removes the half-written file before the error (CDaoException
//   or CFileException) passes on.
#pragma once

#include <string>

class CMessageCollection;

class CInCabReport {
public:
    static constexpr const char* s_szMessagesTableName = "In Cab Messages";
    static constexpr const char* s_szMetricsTableName = "In Cab Metrics";

    CInCabReport(CMessageCollection& messages, const std::string& path);
    virtual ~CInCabReport() = default;
    CInCabReport(const CInCabReport&) = delete;
    CInCabReport& operator=(const CInCabReport&) = delete;

private:
    void ExportInAccessFormat(const std::string& path);

    CMessageCollection* m_messages;
};
