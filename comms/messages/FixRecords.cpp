/*
 * Holds the time stamp, export and debug text helpers of the position records, together with the
 * download fix's depth and archiving. The FixRecordFields functions take plain fields, so the
 * class templates can pass in their raw data whatever their layout. Each debug line is a head, the
 * values its class chooses to show, and a tail. Text output turns the stamp into a date-time first
 * and falls back to the raw fields if that fails. Storing and loading walk one field table, which
 * alone decides the archive order.
 */
#include "comms/messages/FixRecords.h"

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

#include <cstring>

namespace {

// Nothing here reads this object; it is defined for the effect of constructing it with these four
// classes. A record class added to this file belongs in the list too.
const CMessageClassRegistrations<CGsmDownloadFix, CGsmDownloadNoFix, CGsmRealTimeFix, CGsmDownloadQuickFix>
    s_registrations;

}  // namespace

namespace FixRecordFields {

// The fields are passed on unchecked, so month 13, for example, gives a date-time whose status is
// not valid. Callers must test the status before using the result.
COleDateTime ToDateTime(const SFixTimeStamp& time)
{
    return COleDateTime(time.year, time.month, time.day, time.hour, time.minute, time.second);
}

void FromDateTime(SFixTimeStamp& time, const COleDateTime& value)
{
    // An invalid value clears the whole stamp, so no part of an earlier time survives in the
    // record.
    if (value.GetStatus() != COleDateTime::valid) {
        std::memset(&time, 0, sizeof time);
        return;
    }
    time.year = static_cast<std::uint16_t>(value.GetYear());
    time.month = static_cast<std::uint8_t>(value.GetMonth());
    time.day = static_cast<std::uint8_t>(value.GetDay());
    time.hour = static_cast<std::uint8_t>(value.GetHour());
    time.minute = static_cast<std::uint8_t>(value.GetMinute());
    time.second = static_cast<std::uint8_t>(value.GetSecond());
}

std::string FormatExportLine(const CGPSFix& fix, const SFixTimeStamp& rawTime, int local)
{
    // The record's own fields when they make no date (nothing to convert).
    SFixTimeStamp shown = rawTime;
    // Only a stamp that makes a date can be converted, and a zero "local" asks for UTC. In both
    // other cases the columns show the stored fields.
    const COleDateTime utc = ToDateTime(rawTime);
    if (local != 0 && utc.GetStatus() == COleDateTime::valid) {
        FromDateTime(shown, CClock::ConvertSmartlyFromUTCToLocal(utc));
    }
    // The tab inside this text separates the first two of the nine columns. 5 March 2024, 14:07:09
    // becomes "05/03/2024", a tab, then "14:07:09".
    const std::string dateTime =
        FormatMessageText("%02u/%02u/%04hu\t%02u:%02u:%02u", shown.day, shown.month, shown.year, shown.hour,
                          shown.minute, shown.second);
    // The dilution columns are written for every record class, so the column count does not depend
    // on whether the layout has them.
    return FormatMessageText("%s\t%.16f\t%.16f\t%s\t%s\t%s\t%.2f\t%.2f", dateTime.c_str(), fix.GetLatitude(),
                             fix.GetLongitude(), fix.GetSpeedMphString(false).c_str(),
                             fix.GetSpeedMsString(false).c_str(), fix.GetCourseString(false).c_str(), fix.GetPDOP(),
                             fix.GetHDOP());
}


// A valid time stamp as "%x %X"; the fields of an impossible one as the
// record holds them.
std::string FormatDebugTime(const SFixTimeStamp& time)
{
    const COleDateTime value = ToDateTime(time);
    if (value.GetStatus() == COleDateTime::valid) {
        return NOrbelGlobals::FormatDebugDateTime(value);
    }
    return FormatMessageText("Bad TimeStamp: %i/%i/%i %i:%i:%i (DD/MM/YYYY HH:MM:SS)", time.day, time.month,
                             time.year, time.hour, time.minute, time.second);
}

// The sequence word is printed as stored, padded to five digits: 42 gives "00042" and a template's
// 0xFFFF gives "65535". The radix needed to interpret it appears in the tail.
std::string FormatDebugHead(const char* className, std::uint16_t sequence, const SFixTimeStamp& time)
{
    return NOrbelGlobals::FormatDebugClassName(className) + FormatMessageText("%05hu ", sequence) +
           FormatDebugTime(time);
}

std::string FormatDebugTail(std::uint8_t quality, std::uint8_t bitError, eSeqNumberRadix radix)
{
    return " CSQ=" + NOrbelGlobals::FormatDebugCSQ(quality, bitError) +
           " Rx=" + CSeqNumber::FormatRadixForDebugOutput(radix);
}

}  // namespace FixRecordFields

// CGsmDownloadFix ------------------------------------------------------------

std::uint32_t CGsmDownloadFix::GetDepthInMillimetres() const
{
    // Widened before multiplying; the largest word, 65535, gives 6,553,500, which needs more than
    // 16 bits.
    return static_cast<std::uint32_t>(m_raw.depth) * 100u;
}

// No depth reads as -1.0 here but as 0 in GetDepthInMillimetres, so callers must test for it
// differently. A stored 25 gives 2500 mm and so 2.5 m.
double CGsmDownloadFix::GetDepthInMetres() const
{
    return m_raw.depth == 0 ? -1.0 : GetDepthInMillimetres() * 0.001;
}

std::string CGsmDownloadFix::FormatDebugData() const
{
    return DebugHead("CGsmDownloadFix") +
           FormatMessageText(" Speed=%s Distance=%s Course=%s Lat=%.6f Long=%.6f Depth=%lumm",
                             GetSpeedKphString(true).c_str(), GetKmFromPreviousFixString().c_str(),
                             GetCourseString(false).c_str(), GetLatitude(), GetLongitude(),
                             static_cast<unsigned long>(GetDepthInMillimetres())) +
           DebugTail();
}

namespace {
// The archive order of the download fix: (offset, width) of each field.
struct ArchivedField {
    std::uint8_t offset;
    std::uint8_t width;
};
// The order leaves the record's after offset 16: the dilutions at 26 and 28 come next, then 18 to
// 22, then 30 onwards. Reordering entries or changing widths would make existing archives load
// into the wrong fields. Widths must be 1, 2 or 4, since Serialize treats anything else as 4.
constexpr ArchivedField kArchivedFixFields[] = {
    {0, 2},  {2, 2},  {4, 2},  {6, 2},  {8, 4},  {12, 4}, {16, 2}, {26, 2}, {28, 2},
    {18, 1}, {19, 1}, {20, 1}, {21, 1}, {22, 4}, {30, 2}, {32, 2}, {34, 2}, {36, 1},
    {37, 1}, {38, 2}, {40, 1}, {41, 1}, {42, 1}, {43, 1}, {44, 2}, {46, 2},
};
constexpr std::size_t ArchivedBytes()
{
    std::size_t total = 0;
    for (const ArchivedField& field : kArchivedFixFields) {
        total += field.width;
    }
    return total;
}
// Only widths are summed, here to 48. Whoever edits the table must keep the offsets free of
// overlaps.
static_assert(ArchivedBytes() == sizeof(SGsmFixRaw), "every byte of the fix is archived once");

// Copies through a local because fields of the packed record may be misaligned for their type,
// such as the four bytes at offset 22.
template <class T>
void StoreField(CArchive& ar, const std::uint8_t* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    ar << value;
}

// The value is read before the record is written, so an exception from the archive leaves this
// field's bytes alone.
template <class T>
void LoadField(CArchive& ar, std::uint8_t* record, std::size_t offset)
{
    T value;
    ar >> value;
    std::memcpy(record + offset, &value, sizeof value);
}
}  // namespace

// The archive gets the framing, checksum and radix along with the values, but no version or
// length, so both directions depend on the same table.
void CGsmDownloadFix::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const std::uint8_t* record = GetMessagePointer();
        for (const ArchivedField& field : kArchivedFixFields) {
            switch (field.width) {
            case 1: StoreField<std::uint8_t>(ar, record, field.offset); break;
            case 2: StoreField<std::uint16_t>(ar, record, field.offset); break;
            default: StoreField<std::uint32_t>(ar, record, field.offset); break;
            }
        }
        return;
    }
    // Needs no initial value because the table covers all 48 bytes. A field dropped from the table
    // would reach m_raw with undefined content.
    SGsmFixRaw loaded;
    std::uint8_t* record = reinterpret_cast<std::uint8_t*>(&loaded);
    for (const ArchivedField& field : kArchivedFixFields) {
        switch (field.width) {
        case 1: LoadField<std::uint8_t>(ar, record, field.offset); break;
        case 2: LoadField<std::uint16_t>(ar, record, field.offset); break;
        default: LoadField<std::uint32_t>(ar, record, field.offset); break;
        }
    }
    m_raw = loaded;  // only once every field has come
}

// CGsmRealTimeFix ------------------------------------------------------------

void CGsmRealTimeFix::SetRawDistance(std::uint16_t raw)
{
    // Caps the distance at 255, that is 2.55 km. A raw 300 (3.00 km) is stored as 255; the cast
    // alone would wrap it to 44.
    m_raw.shortDistance = static_cast<std::uint8_t>(raw > 0xFF ? 0xFF : raw);
}

std::string CGsmRealTimeFix::FormatDebugData() const
{
    return DebugHead("CGsmRealTimeFix") + FormatMessageText(" Lat=%.6f Long=%.6f", GetLatitude(), GetLongitude()) +
           DebugTail();
}

// CGsmDownloadQuickFix -------------------------------------------------------

std::string CGsmDownloadQuickFix::FormatDebugData() const
{
    return DebugHead("CGsmDownloadQuickFix") +
           FormatMessageText(" Speed=%s Distance=%s Course=%s Lat=%.6f Long=%.6f", GetSpeedKphString(true).c_str(),
                             GetKmFromPreviousFixString().c_str(), GetCourseString(false).c_str(), GetLatitude(),
                             GetLongitude()) +
           DebugTail();
}

// CGsmDownloadNoFix ----------------------------------------------------------

std::string CGsmDownloadNoFix::FormatDebugData() const
{
    // This layout has no position, so the line is the head and tail alone.
    return DebugHead("CGsmDownloadNoFix") + DebugTail();
}
