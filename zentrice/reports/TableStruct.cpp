/*
 * Builds the SQL for a report table from its declared fields and writes rows of typed values into
 * it. Rows are filled by position: the item added first goes to the field declared first, so both
 * sides must keep the same order. A fill checks the width of every row, prepares one insert and
 * then binds and executes it row by row inside a transaction. Text may be shortened in the
 * caller's rows on the way.
 */
#include "zentrice/reports/TableStruct.h"

#include <limits>

#include "shared/log/Log.h"

namespace {

constexpr const char* kDateFormat = "%Y-%m-%d %H:%M:%S";

const char* SqlType(short type)
{
    switch (type) {
    case CField::dbBoolean:
    case CField::dbByte:
    case CField::dbInteger:
    case CField::dbLong:
        return "INTEGER";
    case CField::dbDouble:
        return "REAL";
    case CField::dbDate:
    case CField::dbText:
        return "TEXT";
    default:
        return "";  // any other code: a column without declared type
    }
}

// Binds one value by its kind; a date that is not a date-time (outside the
// years a date can carry) is stored as NULL.
struct SBinder {
    CDaoDatabase::CStatement& insert;
    int position;

    void operator()(double value) const { insert.BindDouble(position, value); }
    void operator()(std::int32_t value) const { insert.BindInteger(position, value); }
    void operator()(std::uint8_t value) const { insert.BindInteger(position, value); }
    void operator()(const CTableItem::SDate& date) const
    {
        const std::string text = COleDateTime(date.value).Format(kDateFormat);
        if (text.empty()) {
            // A column declared NOT NULL refuses this, which fails the whole fill.
            insert.BindNull(position);
        } else {
            insert.BindText(position, text);
        }
    }
    void operator()(const std::string& text) const { insert.BindText(position, text); }
};

}  // namespace

// ---- CTableEntry ----

void CTableEntry::AddItem(const double& value) { m_items.push_back(std::make_unique<CTableItem>(value)); }

void CTableEntry::AddItem(int value) { m_items.push_back(std::make_unique<CTableItem>(std::int32_t{value})); }

void CTableEntry::AddItem(unsigned short value)
{
    m_items.push_back(std::make_unique<CTableItem>(static_cast<std::int32_t>(value)));
}

void CTableEntry::AddItem(const long& value)
{
    m_items.push_back(std::make_unique<CTableItem>(static_cast<std::int32_t>(value)));
}

void CTableEntry::AddItem(const COleDateTime& value)
{
    m_items.push_back(std::make_unique<CTableItem>(CTableItem::SDate{value.m_dt}));
}

void CTableEntry::AddItem(bool value)
{
    m_items.push_back(std::make_unique<CTableItem>(static_cast<std::uint8_t>(value ? 1 : 0)));
}

void CTableEntry::AddItem(const char* text)
{
    m_items.push_back(std::make_unique<CTableItem>(std::string(text != nullptr ? text : "")));
}

// Throws std::out_of_range for a bad index; a negative one turns into a huge size_t and is caught
// too.
CTableItem& CTableEntry::Item(int index) const { return *m_items.at(static_cast<std::size_t>(index)); }

// Tries the numeric kinds in turn, so 2.9 gives 2 and a boolean 1 or 0; a date falls through to 0
// like text.
int CTableEntry::GetIntegerItem(int index) const
{
    const CTableItem::Value& value = Item(index).GetValue();
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return *i;
    }
    if (const auto* b = std::get_if<std::uint8_t>(&value)) {
        return *b;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return static_cast<int>(*d);
    }
    return 0;
}

COleDateTime CTableEntry::GetDateTimeItem(int index) const
{
    const CTableItem::Value& value = Item(index).GetValue();
    if (const auto* date = std::get_if<CTableItem::SDate>(&value)) {
        return COleDateTime(date->value);
    }
    return COleDateTime();
}

std::string CTableEntry::GetStringItem(int index) const
{
    const CTableItem::Value& value = Item(index).GetValue();
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return {};
}

// Replaces the whole value, so an item that held a number holds text afterwards. It can be const
// because only the item behind the pointer changes, not the list.
void CTableEntry::ModifyStringItem(int index, const char* text) const
{
    Item(index).SetValue(std::string(text != nullptr ? text : ""));
}

void CTableEntry::ModifyIntegerItem(int index, int value) const { Item(index).SetValue(std::int32_t{value}); }

// ---- CTableStruct ----

void CTableStruct::AddField(const std::string& name, short type, int size, int indexKind)
{
    m_fields.push_back(std::make_unique<CField>(name, type, size, indexKind));
    m_nFieldCount = static_cast<int>(m_fields.size());
}

std::string CTableStruct::ColumnDefinition(const CField& field) const
{
    std::string column = CDaoDatabase::QuoteName(field.GetName()) + " " + SqlType(field.GetType());
    // The primary key needs this spelled out as well, because SQLite otherwise accepts NULL in a
    // primary key that is not an integer one.
    if (field.GetIndexKind() == CField::ePrimaryKey || field.GetIndexKind() == CField::eRequiredIndex) {
        column += " NOT NULL";
    }
    if (field.GetIndexKind() == CField::ePrimaryKey) {
        column += " CONSTRAINT " + CDaoDatabase::QuoteName(field.GetName()) + " PRIMARY KEY";
    }
    return column;
}

void CTableStruct::Create(CDaoDatabase& database) const
{
    std::string sql = "CREATE TABLE " + CDaoDatabase::QuoteName(m_strName) + " (";
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        sql += (i > 0 ? ", " : "") + ColumnDefinition(*m_fields[i]);
    }
    sql += ")";
    // The table has to exist before the indexes on it can be created.
    database.Execute(sql);
    for (const auto& field : m_fields) {
        if (field->GetIndexKind() == CField::eRequiredIndex) {
            // Index names share one name space per database; the table's
            // name keeps two tables' indexes on a like-named column apart.
            database.Execute("CREATE INDEX " + CDaoDatabase::QuoteName(m_strName + "." + field->GetName()) + " ON " +
                             CDaoDatabase::QuoteName(m_strName) + " (" + CDaoDatabase::QuoteName(field->GetName()) +
                             ")");
        }
    }
}

// Columns and placeholders come from the same loop, so parameter j + 1 belongs to field j, as
// BindRow expects. Two fields give two quoted names and VALUES (?, ?).
std::string CTableStruct::InsertStatement() const
{
    std::string columns;
    std::string values;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        columns += (i > 0 ? ", " : "") + CDaoDatabase::QuoteName(m_fields[i]->GetName());
        values += i > 0 ? ", ?" : "?";
    }
    return "INSERT INTO " + CDaoDatabase::QuoteName(m_strName) + " (" + columns + ") VALUES (" + values + ")";
}

// Guards the unchecked item access in BindRow. A null row is refused as holding 0 values, while
// values beyond the last field are accepted and never bound.
void CTableStruct::CheckRowWidths(const std::vector<CTableEntry*>& rows) const
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r] == nullptr || rows[r]->GetNumItems() < m_nFieldCount) {
            throw CDaoException("table " + m_strName + ": row " + std::to_string(r) + " holds " +
                                std::to_string(rows[r] == nullptr ? 0 : rows[r]->GetNumItems()) + " of " +
                                std::to_string(m_nFieldCount) + " values");
        }
    }
}

void CTableStruct::BindRow(CTableEntry& row, CDaoDatabase::CStatement& insert) const
{
    for (int j = 0; j < m_nFieldCount; ++j) {
        const CField& field = *m_fields[static_cast<std::size_t>(j)];
        if (field.GetType() == CField::dbInteger) {
            const int value = row.GetIntegerItem(j);
            // Outside -32768 to 32767 the value is only logged and still bound in full: 40000 is
            // stored as 40000, which an INTEGER column can hold.
            if (value > std::numeric_limits<std::int16_t>::max() || value < std::numeric_limits<std::int16_t>::min()) {
                CLog::AddToLog(CLog::Error, "CTableStruct::FillWithData() Field=%s not big enough for %d",
                               field.GetName().c_str(), value);
            }
        } else if (field.GetType() == CField::dbText) {
            const std::string text = row.GetStringItem(j);
            // A negative size means no limit. With size 5, "Location" becomes "Locat"; an item
            // that is not text reads as empty here and is left as it is.
            if (field.GetSize() >= 0 && text.size() > static_cast<std::size_t>(field.GetSize())) {
                // The cut has to go into the row itself, because the binding below reads the item
                // and not the local copy.
                row.ModifyStringItem(j, text.substr(0, static_cast<std::size_t>(field.GetSize())).c_str());
            }
        }
        // The kind of the item picks the bind call, not the declared type of the field. SQLite
        // counts parameters from 1, hence j + 1.
        std::visit(SBinder{insert, j + 1}, row.GetItemArray()[static_cast<std::size_t>(j)]->GetValue());
    }
}

bool CTableStruct::FillWithData(const std::vector<CTableEntry*>& rows, CDaoDatabase& database) const
{
    if (rows.empty()) {
        return false;
    }
    // Runs before the transaction opens, so a row that is too short needs no rollback.
    CheckRowWidths(rows);
    // Prepared once and reused for all rows; BindRow sets every parameter each time, so no value
    // carries over from the row before.
    const std::unique_ptr<CDaoDatabase::CStatement> insert = database.Prepare(InsertStatement());
    database.BeginTransaction();
    try {
        for (CTableEntry* row : rows) {
            BindRow(*row, *insert);
            insert->Execute();
        }
        // Inside the try block so that a failed commit is rolled back too.
        database.CommitTransaction();
    } catch (...) {
        // Catches every exception type, not just database errors, so the transaction is never left
        // open; the rethrow passes on the original exception.
        database.RollbackTransaction();
        throw;
    }
    return true;
}
