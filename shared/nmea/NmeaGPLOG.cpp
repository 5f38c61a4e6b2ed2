/*
 * Reads a start or end marker and a time stamp from one sentence, each with its own bit in
 * m_dwValid. Decode sets the bits, and the getters pass them to GetPart along with the value.
 */
#include "shared/nmea/NmeaGPLOG.h"

namespace {

enum Token { kState = 1, kTime = 2, kDate = 3 };

// The state token reads 1 at the start of a dump and 0 at its end.
constexpr double kStartMarker = 1;
constexpr double kEndMarker = 0;

}  // namespace

E_NMEAParseResult CNmeaGPLOG::Decode(const CTokenArray& tokens, int count)
{
    double marker = 0;
    const std::string* state = Field(tokens, count, kState);
    if (state && ReadWholeNumber(*state, marker)) {
        // The marker is mapped, not cast: token 1 gives eStartOfLog, whose value is 0. Any other
        // number, such as 2, leaves the state not valid.
        if (marker == kStartMarker) {
            m_eState = eStartOfLog;
            m_dwValid |= eState;
        } else if (marker == kEndMarker) {
            m_eState = eEndOfLog;
            m_dwValid |= eState;
        }
    }
    const std::string* time = Field(tokens, count, kTime);
    const std::string* date = Field(tokens, count, kDate);
    if (time && date && ReadDateTime(*time, *date, m_dtTimeStamp)) {
        m_dwValid |= eTimeStamp;
    }
    return eNMEA_OK;
}

bool CNmeaGPLOG::GetTimeStamp(COleDateTime& out) const { return GetPart(m_dwValid, eTimeStamp, m_dtTimeStamp, out); }
bool CNmeaGPLOG::GetState(E_State& out) const { return GetPart(m_dwValid, eState, m_eState, out); }
