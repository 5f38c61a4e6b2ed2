// One find of the journey search: what kind of event was found and at which
// message index.
//
// Invariants: the default find is "nothing" at index -1; a find of any
// other kind is valid only with an index of 0 or more.
#pragma once

#include <cstdint>

class CTripFind {
public:
    enum eTripState : std::int32_t {
        eTripNone = 0,
        eTripIgnitionOn = 1,
        eTripIgnitionOff = 2,
        eTripStartMoving = 3,
        eTripStopMoving = 4,
    };
    static constexpr int s_iInvalidIndex = -1;

    CTripFind() = default;
    CTripFind(eTripState state, int index) : m_state(state), m_index(index) {}

    eTripState GetState() const { return m_state; }
    int GetIndex() const { return m_index; }
    bool IsValid() const { return m_state == eTripNone || m_index >= 0; }
    bool FoundAnything() const { return m_state != eTripNone; }
    void Reset() { *this = CTripFind(); }

private:
    eTripState m_state = eTripNone;
    int m_index = s_iInvalidIndex;
};
