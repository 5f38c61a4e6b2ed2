/*
 * Holds the chooser's selection as two parallel vectors, display rows and check flags, both
 * indexed by the header's position in the source upload. FillTarget uses that position to find the
 * header again, so it needs the same source, in unchanged order, that the constructor read.
 */
#include "lumvex/dialogs/settings/sets/GeofenceChoice.h"

#include "comms/sms/GeofenceUpload.h"

#include <cerrno>
#include <cstdlib>

CGeofenceChoice::CGeofenceChoice(const CGeofenceUpload& source)
{
    for (CGsmUploadGeofenceHeader* header : source.GetGeofenceMessagesCollection()) {
        if (header == nullptr) {
            m_rows.push_back({});  // keeps rows and upload positions aligned
            continue;
        }
        m_rows.push_back({header->GetGeofenceDescriptionString(), header->GetGeofenceTypeString(),
                          std::to_string(header->GetRadius()) + "m", header->GetGeofenceId()});
    }
    m_checked.assign(m_rows.size(), false);
}

void CGeofenceChoice::SetSingleAllowedSelection(long row)
{
    if (row >= 0 && row < static_cast<long>(m_rows.size())) SetChecked(static_cast<int>(row), true);
}

void CGeofenceChoice::SetChecked(int row, bool checked)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    // All flags are cleared before the new one is set, so checking row 3 while row 1 is checked
    // leaves only row 3.
    if (m_single && checked) m_checked.assign(m_rows.size(), false);
    m_checked[static_cast<size_t>(row)] = checked;
    if (checked) {
        m_singleRow = row;
    } else if (m_singleRow == row) {
        m_singleRow = -1;
    }
}

bool CGeofenceChoice::IsChecked(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) && m_checked[static_cast<size_t>(row)];
}

bool CGeofenceChoice::OkEnabled() const
{
    if (m_radio == eDeactivate) return true;
    for (const bool checked : m_checked) {
        if (checked) return true;
    }
    return false;
}

std::optional<long> CGeofenceChoice::ParseInterval(const std::string& text)
{
    const char* start = text.c_str();
    while (*start == ' ') ++start;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    while (end != nullptr && *end == ' ') ++end;
    // " 15 " gives 15. Empty text fails as end equals start, "15m" on the leftover letter, and "0"
    // and "65536" on the range.
    if (end == start || *end != '\0' || errno != 0 || value < kMinInterval || value > kMaxInterval) {
        return std::nullopt;
    }
    return value;
}

void CGeofenceChoice::FillTarget(const CGeofenceUpload& source, CGeofenceUpload& target) const
{
    // An empty list marked built: what is added from now on is the target's own.
    target.CreateGeofenceMessagesCollection();
    for (size_t row = 0; row < m_checked.size(); ++row) {
        if (!m_checked[row]) continue;
        // A checked row without a header adds nothing to the target.
        if (const CGsmUploadGeofenceHeader* header = source.GetGeofenceEntry(static_cast<int>(row))) {
            target.AddGeofenceEntry(new CGsmUploadGeofenceHeader(*header));
        }
    }
}
