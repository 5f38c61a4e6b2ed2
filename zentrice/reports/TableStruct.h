// The report table writer: table definitions and rows, written into a
// report database.
//
// Every report ends as a handful of tables with fixed names and columns that
// the report viewer reads. A CTableStruct declares one table (its columns,
// each a CField with a type code, a text size and an index kind), creates
// itself in an open database and appends an array of rows; a CTableEntry is
// one row of typed values added in column order.
//
// Column types keep the Access type codes the report classes declare them
// with, mapped onto SQLite: boolean, byte, 16-bit and 32-bit integers become
// INTEGER, doubles REAL, dates TEXT "YYYY-MM-DD HH:MM:SS", text TEXT.
// Index kind 1 makes the column the table's primary key (unique, not null),
// kind 2 a non-unique index named "<table>.<column>" with the column not
// null; kind 0 no index.
//
// Invariants:
// - Names are always quoted and values always bound, so no table, column or
//   value text changes what a statement does.
// - One fill is one transaction: a fill that fails leaves none of its rows
//   in the table, and the failure reaches the caller as CDaoException.
// - A text longer than its column is cut to the column's size (in
//   characters, which are single bytes here) in the record and in the
//   caller's row.
// - A row holding fewer values than the table has columns is refused
//   before anything is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/database/ReportDatabase.h"
#include "platform/datetime/COleDateTime.h"

class CField {
public:
    // Access column type codes.
    enum : short {
        dbBoolean = 1,
        dbByte = 2,
        dbInteger = 3,
        dbLong = 4,
        dbDouble = 7,
        dbDate = 8,
        dbText = 10,
    };
    enum : int { eNoIndex = 0, ePrimaryKey = 1, eRequiredIndex = 2 };

    CField(const std::string& name, short type, int size, int indexKind)
        : m_strName(name), m_nType(type), m_nSize(size), m_nIndexKind(indexKind) {}
    virtual ~CField() = default;

    const std::string& GetName() const { return m_strName; }
    short GetType() const { return m_nType; }
    int GetSize() const { return m_nSize; }
    int GetIndexKind() const { return m_nIndexKind; }

private:
    std::string m_strName;
    short m_nType;
    int m_nSize;
    int m_nIndexKind;
};

// One value of a row: a number, a date-time (its day count), a byte holding
// a boolean, or single-byte text.
class CTableItem {
public:
    struct SDate {
        DATE value;
    };
    using Value = std::variant<double, std::int32_t, std::uint8_t, SDate, std::string>;

    explicit CTableItem(Value value) : m_value(std::move(value)) {}
    virtual ~CTableItem() = default;

    const Value& GetValue() const { return m_value; }
    void SetValue(Value value) { m_value = std::move(value); }

private:
    Value m_value;
};

class CTableEntry {
public:
    CTableEntry() = default;
    virtual ~CTableEntry() = default;
    CTableEntry(const CTableEntry&) = delete;
    CTableEntry& operator=(const CTableEntry&) = delete;

    void AddItem(const double& value);
    void AddItem(int value);
    void AddItem(unsigned short value);  // widened without sign
    void AddItem(const long& value);     // kept as 32 bits, as the tables store it
    void AddItem(const COleDateTime& value);  // the status is not kept
    void AddItem(bool value);            // a byte 1 or 0
    void AddItem(const char* text);

    // The integer an item holds (a double is truncated, text gives 0).
    int GetIntegerItem(int index) const;
    long GetLongItem(int index) const { return GetIntegerItem(index); }
    // A valid date-time of the day count the item holds.
    COleDateTime GetDateTimeItem(int index) const;
    // The text an item holds; empty for other kinds.
    std::string GetStringItem(int index) const;
    void ModifyStringItem(int index, const char* text) const;
    void ModifyIntegerItem(int index, int value) const;

    const std::vector<std::unique_ptr<CTableItem>>& GetItemArray() const { return m_items; }
    int GetNumItems() const { return static_cast<int>(m_items.size()); }

private:
    CTableItem& Item(int index) const;

    std::vector<std::unique_ptr<CTableItem>> m_items;
};

class CTableStruct {
public:
    explicit CTableStruct(const std::string& name) : m_strName(name) {}
    virtual ~CTableStruct() = default;

    void AddField(const std::string& name, short type, int size, int indexKind);

    // Creates the table with its columns and indexes; throws CDaoException
    // when the database refuses (a table that exists, a database not open).
    void Create(CDaoDatabase& database) const;
    // Appends one record per row in one transaction; false (and nothing
    // opened) for no rows, else true. Throws CDaoException on any failure,
    // with none of the rows written.
    bool FillWithData(const std::vector<CTableEntry*>& rows, CDaoDatabase& database) const;

    const std::string& GetName() const { return m_strName; }
    int GetFieldCount() const { return m_nFieldCount; }
    const CField& GetField(int index) const { return *m_fields.at(static_cast<std::size_t>(index)); }

protected:
    void testInvariants() const {}

private:
    std::string ColumnDefinition(const CField& field) const;
    std::string InsertStatement() const;
    void CheckRowWidths(const std::vector<CTableEntry*>& rows) const;
    void BindRow(CTableEntry& row, CDaoDatabase::CStatement& insert) const;

    std::vector<std::unique_ptr<CField>> m_fields;
    std::string m_strName;
    int m_nFieldCount = 0;
};
