// A user place: a named point on the map that the operator makes, used as an
// address label, as a geofence, or both.
//
// As an address label, positions within the address radius are named by the
// place's report label. As a geofence, a circle of the geofence radius is
// uploaded to units with the rules for their reports (enter/leave, weekdays,
// a daily window, SMS rules, a threshold). Each place has a map symbol, and
// asks the main window to draw, redraw or remove it through the dispatcher
// (messages 0x8198, 0x8199, 0x819A; a copy of the place travels, and the map
// identifiers the map gives the copy come back into the place).
//
// Archived by class name ("CUserPlace", versionable schema 6): the place
// writes every field of schema 6 and reads every older schema, giving the
// fields a schema lacks the defaults listed in Serialize.
//
// Invariants:
// - Flags are held as 32-bit integers, as the file keeps them. The weekday,
//   SMS and first-activation flags count as set only when they hold exactly
//   1; the showing and use-as flags when they hold anything but 0.
// - The id text is a second form of the id: SetItemId sets both, the id
//   part setters leave the text, and GetUserPlaceId falls back to the id's
//   16-digit form when the text is empty.
// - Map identifiers, company id, id text and the creation and deletion
//   times are not part of the archive: a place read keeps its own.
// - A place has no lock; its collection guards it.
#pragma once

#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/ids/Cint64.h"
#include "shared/ids/OrbelCollection.h"

#include <cstdint>
#include <string>

class CUserPlace : public CObject, public IOrbelCollectionItem {
    DECLARE_SERIAL(CUserPlace)

public:
    static constexpr uint32_t s_schema = 6;

    CUserPlace();
    // Copies every field, map identifiers and times included.
    CUserPlace(const CUserPlace& other) = default;
    CUserPlace& operator=(const CUserPlace& other) = default;
    ~CUserPlace() override = default;

    void Serialize(CArchive& ar) override;

    // IOrbelCollectionItem
    Cint64 GetItemId() override { return m_id; }
    std::string GetItemName() override { return m_mapLabelText; }
    int GetNumUploadBytes() const override;  // map label length + 18

    // Identity.
    Cint64 GetId() const { return m_id; }
    void SetItemId(const Cint64& id);
    uint32_t GetUserPlaceIdHigh() const { return m_id.GetHighPart(); }
    uint32_t GetUserPlaceIdLow() const { return m_id.GetLowPart(); }
    void SetUserPlaceIdHigh(uint32_t high) { m_id.SetHighPart(high); }
    void SetUserPlaceIdLow(uint32_t low) { m_id.SetLowPart(low); }
    std::string GetUserPlaceId() const;
    void SetUserPlaceId(const std::string& text) { m_idText = text; }
    const std::string& GetCompanyId() const { return m_companyId; }
    void SetCompanyId(const std::string& companyId) { m_companyId = companyId; }

    // Map objects, given by the map each time the symbol is drawn.
    long GetSymbolId() const { return m_symbolId; }
    void SetSymbolId(long id) { m_symbolId = id; }
    long GetAddressRegionId() const { return m_addressRegionId; }
    void SetAddressRegionId(long id) { m_addressRegionId = id; }
    long GetGeofenceRegionId() const { return m_geofenceRegionId; }
    void SetGeofenceRegionId(long id) { m_geofenceRegionId = id; }

    uint32_t GetSymbolColour() const { return m_symbolColour; }
    void SetSymbolColour(uint32_t colour) { m_symbolColour = colour; }
    double GetLatitude() const { return m_latitude; }
    void SetLatitude(double latitude) { m_latitude = latitude; }
    double GetLongitude() const { return m_longitude; }
    void SetLongitude(double longitude) { m_longitude = longitude; }
    const std::string& GetMapLabelText() const { return m_mapLabelText; }
    void SetMapLabelText(const std::string& text) { m_mapLabelText = text; }
    const std::string& GetReportLabelText() const { return m_reportLabelText; }
    void SetReportLabelText(const std::string& text) { m_reportLabelText = text; }
    int GetAddressRadius() const { return m_addressRadius; }
    void SetAddressRadius(int metres) { m_addressRadius = metres; }
    int GetGeofenceRadius() const { return m_geofenceRadius; }
    void SetGeofenceRadius(int metres) { m_geofenceRadius = metres; }
    int GetGeofenceEnterLeave() const { return m_geofenceEnterLeave; }
    void SetGeofenceEnterLeave(int value) { m_geofenceEnterLeave = value; }
    int GetGeofenceThreshold() const { return m_geofenceThreshold; }
    void SetGeofenceThreshold(int seconds) { m_geofenceThreshold = seconds; }
    uint8_t GetSymbolChar() const { return m_symbolChar; }
    void SetSymbolChar(uint8_t c) { m_symbolChar = c; }

    bool GetShowingAddressRadius() const { return m_showingAddressRadius != 0; }
    void SetShowingAddressRadius(bool on) { m_showingAddressRadius = on ? 1 : 0; }
    bool GetShowingGeofenceRadius() const { return m_showingGeofenceRadius != 0; }
    void SetShowingGeofenceRadius(bool on) { m_showingGeofenceRadius = on ? 1 : 0; }
    bool GetUseAsAddress() const { return m_useAsAddress != 0; }
    void SetUseAsAddress(int value) { m_useAsAddress = value; }
    bool GetUseAsGeofence() const { return m_useAsGeofence != 0; }
    void SetUseAsGeofence(int value) { m_useAsGeofence = value; }

    // Weekday 0 is Sunday, 6 Saturday.
    bool GetGeofenceDoWeekday(int weekday) const;
    void SetGeofenceDoWeekday(int weekday, bool on);
    bool GetGeofenceDoSunday() const { return GetGeofenceDoWeekday(0); }
    bool GetGeofenceDoMonday() const { return GetGeofenceDoWeekday(1); }
    bool GetGeofenceDoTuesday() const { return GetGeofenceDoWeekday(2); }
    bool GetGeofenceDoWednesday() const { return GetGeofenceDoWeekday(3); }
    bool GetGeofenceDoThursday() const { return GetGeofenceDoWeekday(4); }
    bool GetGeofenceDoFriday() const { return GetGeofenceDoWeekday(5); }
    bool GetGeofenceDoSaturday() const { return GetGeofenceDoWeekday(6); }
    void SetGeofenceDoSunday(bool on) { SetGeofenceDoWeekday(0, on); }
    void SetGeofenceDoMonday(bool on) { SetGeofenceDoWeekday(1, on); }
    void SetGeofenceDoTuesday(bool on) { SetGeofenceDoWeekday(2, on); }
    void SetGeofenceDoWednesday(bool on) { SetGeofenceDoWeekday(3, on); }
    void SetGeofenceDoThursday(bool on) { SetGeofenceDoWeekday(4, on); }
    void SetGeofenceDoFriday(bool on) { SetGeofenceDoWeekday(5, on); }
    void SetGeofenceDoSaturday(bool on) { SetGeofenceDoWeekday(6, on); }

    bool GetGeofenceSendSmsInsidePeriod() const { return m_sendSmsInsidePeriod == 1; }
    void SetGeofenceSendSmsInsidePeriod(bool on) { m_sendSmsInsidePeriod = on ? 1 : 0; }
    bool GetGeofenceSendSmsOutsidePeriod() const { return m_sendSmsOutsidePeriod == 1; }
    void SetGeofenceSendSmsOutsidePeriod(bool on) { m_sendSmsOutsidePeriod = on ? 1 : 0; }
    bool GetGeofenceFirstActivation() const { return m_firstActivation == 1; }
    void SetGeofenceFirstActivation(bool on) { m_firstActivation = on ? 1 : 0; }

    COleDateTime GetGeofenceStartTime() const { return m_geofenceStartTime; }
    void SetGeofenceStartTime(COleDateTime time) { m_geofenceStartTime = time; }
    COleDateTime GetGeofenceEndTime() const { return m_geofenceEndTime; }
    void SetGeofenceEndTime(COleDateTime time) { m_geofenceEndTime = time; }
    COleDateTime GetCreationTime() const { return m_creationTime; }
    void SetCreationTime(COleDateTime time) { m_creationTime = time; }
    COleDateTime GetDeletionTime() const { return m_deletionTime; }
    void SetDeletionTime(COleDateTime time) { m_deletionTime = time; }

    // Each channel plus amount × (1 − (R + G + B) / 768), truncated, clamped.
    uint32_t LightenColoref(uint32_t colour, long amount) const;
    uint32_t GetGeofenceAreaColour() const;
    uint32_t GetGeofenceBorderColour() const;
    int GetGeofenceBorderWidth() const;
    std::string GetGeofenceTypeString() const;
    int GetIconIndex() const;

    // Whether a geofence SMS of this place is due at the UTC date-time, by
    // the weekday flags and the daily window in local time.
    bool IsGeofenceSMSSendRequired(COleDateTime utcTime) const;

    // Map symbol requests to the main window (blocking sends; nothing happens
    // when no main window is set). The map gets a copy of the place; what it
    // changes of the copy (the new map identifiers) is taken back before the
    // call returns.
    void CreateNewPlaceSymbol();
    void DeletePlaceSymbol();
    void ModifyPlaceSymbol();

    // Takes the map's part of `mapped` (a copy of this place the map
    // worked on): its map identifiers and the areas it shows.
    void TakeMapStateFrom(const CUserPlace& mapped);

    Cint64 m_id;
    std::string m_idText;
    std::string m_companyId = "n/a";
    long m_symbolId = 0;
    long m_addressRegionId = 0;
    long m_geofenceRegionId = 0;
    uint32_t m_symbolColour = 0;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    std::string m_mapLabelText;
    std::string m_reportLabelText;
    int32_t m_addressRadius = 100;
    int32_t m_geofenceRadius = 100;
    int32_t m_geofenceEnterLeave = 0;
    int32_t m_geofenceThreshold = 4;
    uint8_t m_symbolChar = 0;
    int32_t m_showingAddressRadius = 0;
    int32_t m_showingGeofenceRadius = 0;
    int32_t m_useAsAddress = 1;
    int32_t m_useAsGeofence = 0;
    int32_t m_weekdays[7] = {1, 1, 1, 1, 1, 1, 1};
    int32_t m_sendSmsInsidePeriod = 1;
    int32_t m_sendSmsOutsidePeriod = 1;
    int32_t m_firstActivation = 0;
    COleDateTime m_geofenceStartTime;
    COleDateTime m_geofenceEndTime;
    COleDateTime m_creationTime;
    COleDateTime m_deletionTime;
};
