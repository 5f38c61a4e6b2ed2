// What the geofence chooser does, without its window: the rows of a
// prepared geofence upload, which of them are checked, the inside/outside
// choice and the interval, and filling the target upload.
//
// Invariants:
// - With single selection at most one row is checked: checking a row
//   unchecks the one checked before.
// - The target is given copies of the chosen headers and owns them; the
//   source keeps its own, so each upload deletes only what it holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CGeofenceUpload;

class CGeofenceChoice {
public:
    enum ERadio { eInside = 0, eOutside = 1, eDeactivate = 2 };
    static constexpr long kMinInterval = 1;
    static constexpr long kMaxInterval = 65535;

    struct Row {
        std::string name;
        std::string type;
        std::string radius;  // "%dm"
        int geofenceId = 0;
    };

    explicit CGeofenceChoice(const CGeofenceUpload& source);

    const std::vector<Row>& GetRows() const { return m_rows; }

    void AllowOnlySingleSelection() { m_single = true; }
    bool IsSingleSelection() const { return m_single; }
    // Checks the row (single selection) when it exists.
    void SetSingleAllowedSelection(long row);
    long GetSingleAllowedSelection() const { return m_singleRow; }

    // A click on a row's check box; with single selection other rows clear.
    void SetChecked(int row, bool checked);
    bool IsChecked(int row) const;

    void SetRadio(int value) { m_radio = value; }
    int GetRadio() const { return m_radio; }

    // OK is usable with Deactivate, or with a row checked; the interval edit
    // is usable unless Deactivate is chosen.
    bool OkEnabled() const;
    bool IntervalEnabled() const { return m_radio != eDeactivate; }

    // The interval typed; nullopt when it is not a whole number from 1 to
    // 65535.
    static std::optional<long> ParseInterval(const std::string& text);

    // Empties the target and gives it a copy of each checked row's header,
    // in row order.
    void FillTarget(const CGeofenceUpload& source, CGeofenceUpload& target) const;

private:
    std::vector<Row> m_rows;
    std::vector<bool> m_checked;
    bool m_single = false;
    long m_singleRow = -1;
    int m_radio = eInside;
};
