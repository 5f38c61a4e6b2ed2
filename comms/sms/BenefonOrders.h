// Orders the office sends to Benefon GPS phones and TrackBox loggers: short
// texts beginning with "?" sent as 7-bit SMS-SUBMIT PDUs.
//
// Each order class is one row (command, type description, icon); the
// classes with fixed texts send their command, the settings classes send
// the text they are given, and the tracking and TrackBox orders format
// their arguments. Only the PDU fields are saved; a complex tracking order
// reads its trigger type and service state back from its text.
#pragma once

#include "comms/sms/SmsResponses.h"
#include "comms/sms/SmsTextMessage.h"

#include <cstdint>
#include <string>

struct SBenefonOrderRow {
    const char* command;  // empty for an order without a fixed command
    const char* typeDescription;
    int icon;
    bool sendsCommand;  // the text sent is the command itself
};

class CBenefonOrderSMS : public CSmsSubmitPDU {
public:
    int GetIcon() const override { return m_row->icon; }
    std::string GetSMSTypeDescription() const override { return m_row->typeDescription; }

protected:
    // A 7-bit SUBMIT of text (the row's command when it sends it) to number
    // with caller id unitId; the default object has neither.
    explicit CBenefonOrderSMS(const SBenefonOrderRow& row);
    CBenefonOrderSMS(const SBenefonOrderRow& row, const std::string& number, const std::string& unitId,
                     const std::string& text);

private:
    const SBenefonOrderRow* m_row;
};

template <class Self>
class TBenefonOrder : public TSmsLeaf<Self, CBenefonOrderSMS> {
public:
    TBenefonOrder() : TSmsLeaf<Self, CBenefonOrderSMS>(Self::s_row) {}
    // Orders with a fixed text.
    TBenefonOrder(const std::string& number, const std::string& unitId)
        : TSmsLeaf<Self, CBenefonOrderSMS>(Self::s_row, number, unitId, Self::s_row.command)
    {
    }
    // Orders that send the text given.
    TBenefonOrder(const std::string& number, const std::string& unitId, const std::string& text)
        : TSmsLeaf<Self, CBenefonOrderSMS>(Self::s_row, number, unitId, text)
    {
    }
    static const std::string s_strCommand;
};

template <class Self>
const std::string TBenefonOrder<Self>::s_strCommand = Self::s_row.command;

#define KOVRA_BENEFON_ORDER(Name)                         \
    class Name final : public TBenefonOrder<Name> {       \
    public:                                               \
        using TBenefonOrder::TBenefonOrder;               \
        static const SBenefonOrderRow s_row;              \
    }

KOVRA_BENEFON_ORDER(CBenefonEmergencyAckSMS);
KOVRA_BENEFON_ORDER(CBenefonLocationRequestSMS);
KOVRA_BENEFON_ORDER(CBenefonNetworkReportRequestSMS);
KOVRA_BENEFON_ORDER(CBenefonEasyTrackStopSMS);
KOVRA_BENEFON_ORDER(CBenefonTrackBoxDownloadRequestSMS);
KOVRA_BENEFON_ORDER(CBenefonParameterSMS);
KOVRA_BENEFON_ORDER(CBenefonWaypointCreationSMS);
KOVRA_BENEFON_ORDER(CBenefonWaypointSettingsSMS);
KOVRA_BENEFON_ORDER(CBenefonZirWaypointSendingSMS);

#undef KOVRA_BENEFON_ORDER

// "?TRC_<first>_<second>".
class CBenefonEasyTrackActivationSMS final : public TBenefonOrder<CBenefonEasyTrackActivationSMS> {
public:
    static const SBenefonOrderRow s_row;
    CBenefonEasyTrackActivationSMS() = default;
    CBenefonEasyTrackActivationSMS(const std::string& number, const std::string& unitId, std::uint16_t first,
                                   std::uint16_t second);
    std::uint16_t GetFirst() const { return m_first; }
    std::uint16_t GetSecond() const { return m_second; }

private:
    std::uint16_t m_first = 0;
    std::uint16_t m_second = 0;
};

class CBenefonComplexTrackActivationSMS final : public TBenefonOrder<CBenefonComplexTrackActivationSMS> {
public:
    using ETriggerType = CBenefonGPSResponseSMS::ETriggerType;
    enum EServiceState : int { eActivation = 0, eDeactivation = 1, eUnknownState = 2 };
    static const SBenefonOrderRow s_row;

    CBenefonComplexTrackActivationSMS() = default;
    // Deactivation of a trigger: "?TRG_<trigger>_0".
    CBenefonComplexTrackActivationSMS(const std::string& number, const std::string& unitId, ETriggerType trigger);
    // Interval order: "?TRG_1_1_<limit>_0_<data>".
    CBenefonComplexTrackActivationSMS(const std::string& number, const std::string& unitId, ETriggerType trigger,
                                      EServiceState state, int limit, int triggerData);
    // Circular-area order: "?TRG_0_1_<radius>_<inside>_<lat>_<long>_<value>".
    CBenefonComplexTrackActivationSMS(const std::string& number, const std::string& unitId, ETriggerType trigger,
                                      EServiceState state, int radius, bool inside, const std::string& latitude,
                                      const std::string& longitude, int value);

    // Read back from the text: the trigger up to the next "_", the state
    // from the field behind it.
    ETriggerType GetTriggerType() const;
    EServiceState GetServiceState() const;

    std::string GetSMSTypeDescription() const override;
    std::string GetSMSFurtherInfo() const override;
    eError Serialize(CPersistentStore& store, eDirection direction) override;

private:
    void ReadBackFromText();

    ETriggerType m_trigger = CBenefonGPSResponseSMS::eUnknownTrigger;
    EServiceState m_state = eUnknownState;
};

class CBenefonTrackBoxConfigureRequestSMS final : public TBenefonOrder<CBenefonTrackBoxConfigureRequestSMS> {
public:
    static const SBenefonOrderRow s_row;
    CBenefonTrackBoxConfigureRequestSMS() = default;
    CBenefonTrackBoxConfigureRequestSMS(const std::string& number, const std::string& unitId,
                                        std::uint16_t interval, const std::string& first, const std::string& second);
    static std::string GetSMSString(std::uint16_t interval, const std::string& first, const std::string& second);
};
