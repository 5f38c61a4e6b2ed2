// One of the thirty waypoints a Benefon phone keeps: a named circle (centre
// latitude and longitude, radius in metres) with an activity, the code of
// what the phone reports there (arrival 1, departure 6, both 8) or a request
// to delete it (4).
//
// The waypoint page sets the fields; before a send the waypoint checks
// itself; the composition takes its pieces of three messages: waypoint
// creation ("?WPC"), waypoint sending ("?SWP", for phones that take their
// waypoints that way) and waypoint settings ("?WPT", one list of ids per
// activity code). After a successful send ClearChanged forgets the edits and
// empties a waypoint that was deleted.
//
// Invariants:
// - m_bChanged (position, name or radius edited) and m_bActivityChanged (a
//   tick edited) are set by setters and cleared only by ClearChanged; a load
//   starts from a fresh waypoint, so nothing loaded is sent until edited.
// - The id ("001" to "030") is given by the parameter set that holds the
//   waypoint; a loaded waypoint takes the stored id.
// - A name holding "_" is invalid: it would split the message into fields.
#pragma once

#include "platform/archive/Object.h"

#include <cstdint>
#include <string>

class CMptpTBIWayPoints final : public CObject {
    DECLARE_SERIAL(CMptpTBIWayPoints)

public:
    static constexpr int kCount = 30;
    static constexpr std::int32_t kDefaultRadius = 50;
    static constexpr std::int32_t kMaxRadius = 65535;
    // The type index of the phone model whose waypoints have no radius check.
    static constexpr int kZirTypeIndex = 3;
    static constexpr const char* s_strDefaultLatitude = "N00.00.00.0";
    static constexpr const char* s_strDefaultLongitude = "E000.00.00.0";

    // Activity codes.
    static constexpr std::int32_t kActivityNone = 0;
    static constexpr std::int32_t kActivityArrival = 1;
    static constexpr std::int32_t kActivityDelete = 4;
    static constexpr std::int32_t kActivityDeparture = 6;
    static constexpr std::int32_t kActivityBoth = 8;
    static constexpr std::int32_t kLastActivity = 9;

    CMptpTBIWayPoints();
    // Copies everything but the two stored position texts.
    CMptpTBIWayPoints& operator=(const CMptpTBIWayPoints& other);
    CMptpTBIWayPoints(const CMptpTBIWayPoints& other) = default;

    // The id "%03d" of the waypoint's number in its set.
    void SetIdNumber(int number);
    // Every field but the id back to a blank waypoint.
    void Reset();

    void Serialize(CArchive& ar) override;

    // The page's write-back: every setter in turn, then UpdateActivity.
    void SetValues(const std::string& latitude, const std::string& longitude, const std::string& name,
                   std::int32_t radius, std::int32_t arrival, std::int32_t departure, std::int32_t del);
    // Texts as the user types them (NOrbelMetrics::ParseLatitude); a text
    // that does not read leaves the position and marks it invalid.
    bool SetLatitude(const std::string& text);
    bool SetLongitude(const std::string& text);
    bool SetName(const std::string& name);
    bool SetRadius(std::int32_t metres);
    void SetArrival(std::int32_t tick);
    void SetDeparture(std::int32_t tick);
    void SetDelete(std::int32_t tick);
    bool SetActivity(std::int32_t code);
    // The activity of the three ticks (delete wins); its validity.
    bool UpdateActivity();

    void GetValues(std::string& latitude, std::string& longitude, std::string& name, std::int32_t& radius) const;
    // The position to a tenth of a second, as the parser reads it back:
    // 051\xB0 30' 00.5" N. Positions within 0.05" of each other are the same
    // to the setters, so a position shown and read back stays unchanged.
    std::string GetLatitudeText() const;
    std::string GetLongitudeText() const;
    double GetLatitude() const { return m_dLatitude; }
    double GetLongitude() const { return m_dLongitude; }
    std::string GetName() const { return m_strName; }
    std::int32_t GetRadius() const { return m_nRadius; }
    std::int32_t GetActivity() const { return m_nActivity; }
    std::string GetId() const { return m_strId; }
    void GetActivityFlags(std::int32_t& arrival, std::int32_t& departure, std::int32_t& del) const;
    bool IsChanged() const { return m_bChanged; }
    bool IsActivityChanged() const { return m_bActivityChanged; }

    // typeIndex: the phone model's type index.
    bool Validate(int typeIndex, std::string& message) const;

    // "_2_<name>_A3_<lat>_<lon>_<radius>_<id>" when it is the first piece of
    // its message, the same without "_2" after; empty unless edited and valid.
    std::string GetCreationText(bool firstInMessage) const;
    // Appends the creation piece; the first piece of a text gets the "_2".
    void AppendCreationText(std::string& text) const;
    // "_<name>_<lat>_<lon>_A3" when edited with a valid name and position.
    void AppendSendingText(std::string& text) const;
    // "_<id>" when a tick was edited and the activity is the one asked for.
    void AppendActivityText(std::string& text, std::int32_t activity) const;

    void ClearChanged();

    static std::string_view GetPageCaption();

private:
    bool IsPositionAndNameValid() const { return m_bLatitudeValid && m_bLongitudeValid && m_bNameValid; }

    std::string m_strId{"001"};
    bool m_bArrival = false;
    bool m_bDeparture = false;
    bool m_bDelete = false;
    std::string m_strLatitude{s_strDefaultLatitude};
    std::string m_strLongitude{s_strDefaultLongitude};
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    std::string m_strName;
    std::int32_t m_nRadius = kDefaultRadius;
    std::int32_t m_nActivity = kActivityNone;
    bool m_bLatitudeValid = false;
    bool m_bLongitudeValid = false;
    bool m_bNameValid = false;
    bool m_bRadiusValid = false;
    bool m_bActivityValid = false;
    bool m_bChanged = false;
    bool m_bActivityChanged = false;
};
