// Preset map views: named rectangles of the main map that the operator saves
// and returns to, kept in the fleet document as an ordered list.
//
// Invariants:
// - The collection never grows beyond its maximum count by AddPresetMap (a
//   file may hold more; they are kept as read).
// - Names are unique within a collection as far as AddPresetMap and
//   RenamePresetMap can make them: names compare as exact byte strings, and
//   every lookup takes the first preset of a name from the head.
// - The collection owns its presets. User-interface thread only: no lock.
// - The three refusals (full, name in use, new name in use) are told to the
//   operator in a message box and reported by false; the list is unchanged.
//
// Stored forms (schema 1 each): CPresetMap: the name as an archived string,
// then x minimum, x maximum, y minimum, y maximum as doubles.
// CPresetMapCollection: a 32-bit count, then each preset as an archived
// object, head first. The maximum count is not stored.
#pragma once

#include "platform/archive/Object.h"
#include "platform/map/MapModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPresetMap : public CObject {
    DECLARE_SERIAL(CPresetMap)

public:
    static constexpr std::uint16_t s_wSchema = 1;

    CPresetMap() = default;
    // x minimum = west, x maximum = east, y minimum = south, y maximum = north.
    CPresetMap(const platform::GeoRect& rectangle, const std::string& name);
    CPresetMap(const CPresetMap&) = default;
    CPresetMap& operator=(const CPresetMap&) = default;
    ~CPresetMap() override = default;

    std::unique_ptr<CPresetMap> Clone() const { return std::make_unique<CPresetMap>(*this); }

    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }
    double GetXMin() const { return m_dXMin; }
    double GetXMax() const { return m_dXMax; }
    double GetYMin() const { return m_dYMin; }
    double GetYMax() const { return m_dYMax; }
    platform::GeoRect GetRectangle() const { return {m_dXMin, m_dYMin, m_dXMax, m_dYMax}; }

    void Serialize(CArchive& ar) override;

private:
    std::string m_strName;
    double m_dXMin = 0.0;
    double m_dXMax = 0.0;
    double m_dYMin = 0.0;
    double m_dYMax = 0.0;
};

class CPresetMapCollection : public CObject {
    DECLARE_SERIAL(CPresetMapCollection)

public:
    static constexpr std::uint16_t s_wSchema = 1;
    // The document's collection, and every one made from the class.
    static constexpr int s_nDocumentMaximum = 40;

    static constexpr const char* s_szErrorCaption = "Error";
    static constexpr const char* s_szMaximumReached = "You have reached the maximum number of preset map views (%d).";
    static constexpr const char* s_szNamePrompt = "Save current map with name:";
    static constexpr const char* s_szNameInUse = "Map name already in use.";
    static constexpr const char* s_szNewNameInUse = "New preset map name is already in use.";

    CPresetMapCollection() : CPresetMapCollection(s_nDocumentMaximum) {}
    explicit CPresetMapCollection(int maximum) : m_nMaximum(maximum) {}
    CPresetMapCollection(const CPresetMapCollection& other);
    CPresetMapCollection& operator=(const CPresetMapCollection& other);
    ~CPresetMapCollection() override = default;

    int GetMaximumCount() const { return m_nMaximum; }
    int GetCount() const { return static_cast<int>(m_presets.size()); }

    // Appends a preset of the rectangle at the tail. An empty name is asked
    // for with the string entry; false when that is cancelled or empty, when
    // the collection is full, or when the name is in use.
    bool AddPresetMap(const platform::GeoRect& rectangle, std::string name);
    // Copies; an empty preset when there is none of that name or index.
    CPresetMap GetPresetMap(const std::string& name) const;
    CPresetMap GetPresetMap(int index) const;
    int GetPresetMapIndex(const std::string& name) const;
    void GetPresetMapNames(std::vector<std::string>& names) const;
    bool RemovePresetMap(const std::string& name);
    bool RenamePresetMap(const std::string& name, const std::string& newName);
    // One place towards the head; true also for the head preset itself.
    bool MovePresetTowardsHeadOfList(const std::string& name);
    // One place towards the tail; false for the tail preset.
    bool MovePresetTowardsTailOfList(const std::string& name);
    void DeleteAllMapPresets() { m_presets.clear(); }

    void Serialize(CArchive& ar) override;

private:
    static void ShowError(const std::string& text);

    int m_nMaximum;
    std::vector<std::unique_ptr<CPresetMap>> m_presets;
};
