// The weekdays on which a call or a polling rota applies.
//
// One byte of weekday bits: bit 0 Sunday, bit 1 Monday ... bit 6 Saturday;
// 127 is the whole week, 0 no day. Weekdays are numbered 0 (Sunday) to 6
// (Saturday) everywhere in the schedules.
//
// Archive record (class "CDaySet", schema 1): the day byte.
#pragma once

#include "platform/archive/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class COleDateTime;

class CDaySet : public CObject {
    DECLARE_SERIAL(CDaySet)

public:
    enum eDaysOfWeek : int { eSunday = 0, eMonday, eTuesday, eWednesday, eThursday, eFriday, eSaturday };
    static constexpr int s_nDaysInWeek = 7;
    static constexpr std::uint8_t s_byAllWeek = 0x7F;
    static constexpr std::uint16_t s_wSchema = 1;

    CDaySet() = default;
    // A non-zero flag sets its day; Sunday first.
    CDaySet(int sunday, int monday, int tuesday, int wednesday, int thursday, int friday, int saturday);
    explicit CDaySet(std::uint8_t days) : m_byDays(static_cast<std::uint8_t>(days & s_byAllWeek)) {}
    CDaySet(const CDaySet& other) = default;
    CDaySet& operator=(const CDaySet& other) = default;
    ~CDaySet() override = default;

    // Days outside 0..6 are ignored (false for IsDayActive).
    void AddDay(int day);
    void RemoveDay(int day);
    bool IsDayActive(int day) const;
    bool IsEmpty() const { return m_byDays == 0; }
    std::uint8_t GetDays() const { return m_byDays; }

    // "All Week" for the whole week, else "Sun " ... "Sat " of the set days
    // in order; empty for no day.
    std::string GetActiveDaysString() const;
    // Eight elements: the set days ascending, then -1 (the rest -1 as well).
    void GetActiveDaysArray(std::vector<int>& days) const;

    // The weekday (0 Sunday) of a date-time, and of the clock's epoch date.
    static int GetDayOfWeek(const COleDateTime& time);
    static int GetEpochDayOfWeek();
    static int GetNextDay(int day) { return (day + 1) % s_nDaysInWeek; }

    bool operator==(const CDaySet& other) const { return m_byDays == other.m_byDays; }

    void Serialize(CArchive& ar) override;

private:
    std::uint8_t m_byDays = 0;
};
