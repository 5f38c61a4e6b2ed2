// "GPLOG", the Falcom STEPP log-dump marker: $GPLOG,state,hhmmss,ddmmyy*hh,
// where state 1 starts the dump and 0 ends it. Fields are valid one by one.
#pragma once

#include "platform/datetime/COleDateTime.h"
#include "shared/nmea/NmeaSentence.h"

class CNmeaGPLOG : public CNmeaSentence {
public:
    enum E_ValidParts : std::uint32_t {
        eTimeStamp = 1,
        eState = 2,
    };
    enum E_State {
        eStartOfLog = 0,
        eEndOfLog = 1,
    };

    CNmeaGPLOG(const CNmeaGPLOG&) = default;
    CNmeaGPLOG& operator=(const CNmeaGPLOG&) = default;

    static const char* GetTypeString() { return "GPLOG"; }
    E_NMEASentenceType GetType() const override { return eNMEA_GPLOG; }
    void GetTypeString(std::string& out) const override { out = GetTypeString(); }

    bool IsValid(std::uint32_t parts) const { return (m_dwValid & parts) == parts; }

    bool GetTimeStamp(COleDateTime& out) const;   // UTC
    bool GetState(E_State& out) const;

private:
    friend class CNmeaSentence;
    CNmeaGPLOG() = default;
    E_NMEAParseResult Decode(const CTokenArray& tokens, int count) override;

    COleDateTime m_dtTimeStamp;
    E_State m_eState = eStartOfLog;
    std::uint32_t m_dwValid = 0;
};
