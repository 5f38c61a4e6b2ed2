// Received SMS recognised as coming from a unit, and the responses of
// Benefon GPS phones.
//
// A response is a copy of the received SMS in the class its text names
// (CSmsDeliverPDU::CreateResponseSMS). Benefon responses carry the position
// in fixed columns of the text; each class is one row of a table (code,
// column indexes, type description, icon, tote value) read by one reader.
//
// Invariants:
// - Column readers never index past the text: a text shorter than a
//   column reads that column as empty (numbers 0), and a text too short for
//   the position's columns carries no position.
// - Every class keeps its columns in every constructor (default, from a
//   received SMS, copy), so an object read back through its factory answers
//   as the one built from the received SMS.
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "comms/messages/Message.h"
#include "comms/sms/SmsTextMessage.h"

#include <memory>
#include <string>

class CVehicle;

// The copy a leaf class of the family makes of itself.
template <class Self, class Base>
class TSmsLeaf : public Base {
public:
    using Base::Base;
    std::unique_ptr<CSmsTextMessage> Clone() const override
    {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

class CRemoteResponseSMS : public CSmsDeliverPDU {
public:
    CRemoteResponseSMS() = default;
    explicit CRemoteResponseSMS(const CSmsDeliverPDU* received);

    // The unit log record the SMS carries, owned by the caller; null when
    // the class carries none.
    virtual MessagePtr CreateOrbelMessageWrapper(const CVehicle* unit) const;

    std::unique_ptr<CSmsTextMessage> Clone() const override { return nullptr; }
    std::string GetSMSFurtherInfo() const override;  // "Submitted=%x %X UTC"

protected:
    std::string SubmittedText() const;
};

class CRemoteGPSResponseSMS : public CRemoteResponseSMS {
public:
    using CRemoteResponseSMS::CRemoteResponseSMS;
    virtual CVehiclePos GetVehiclePos() const { return CVehiclePos(); }
    std::string GetSMSFurtherInfo() const override { return "Address"; }
};

// One Benefon response class: its code, columns and answers.
struct SBenefonResponseRow {
    const char* code;
    int latitude;
    int longitude;
    int dateTime;
    int speed;
    int heading;
    int battery;
    int spare;  // read by nothing
    const char* typeDescription;
    int icon;
    int tote;
};

class CBenefonGPSResponseSMS : public CRemoteGPSResponseSMS {
public:
    enum ETriggerType : int {
        eCircularArea = 0,
        eIntervalMessageLimit = 1,
        eIntervalTime = 2,
        eIntervalDateTime = 3,
        eSpeed = 4,
        eDateTime = 5,
        eIntervalContinuous = 7,
        eAllTriggers = 99,
        eUnknownTrigger = 255,
    };
    static constexpr int s_nTriggerTypeIndex = 11;

    // The number written by 1 to 4 characters at index; 0 when they are all
    // "-" or the text ends before them.
    static int Extract1DigitInt(const std::string& text, int index);
    static int Extract2DigitInt(const std::string& text, int index);
    static int Extract3DigitInt(const std::string& text, int index);
    static int Extract4DigitInt(const std::string& text, int index);

    CVehiclePos GetVehiclePos() const override;
    BYTE GetBatteryStatus() const;
    ETriggerType GetTriggerType() const;
    virtual int GetIndexOfFirstDigitOfPercentage() const { return m_row->battery; }
    virtual int GetIndexOfFirstDigitOfTriggerType() const { return s_nTriggerTypeIndex; }
    const SBenefonResponseRow& GetRow() const { return *m_row; }

    int GetIcon() const override { return m_row->icon; }
    std::string GetSMSTypeDescription() const override { return m_row->typeDescription; }
    std::string GetSMSFurtherInfo() const override { return BatteryText(); }
    int GetCallCompletionForToteView() const override { return m_row->tote; }

    // The position record, or the battery record of now when the text
    // carries no position.
    MessagePtr CreateOrbelMessageWrapper(const CVehicle* unit) const override;

    // The texts of the trigger types ("Internal Error" for any other).
    static std::string GetTriggerTypeText(int trigger);

protected:
    CBenefonGPSResponseSMS(const SBenefonResponseRow& row, const CSmsDeliverPDU* received);
    std::string BatteryText() const;  // "Batt=%d%%"
    // The record of a response that carries a position.
    virtual MessagePtr CreateFixRecord(const CVehiclePos& position, BYTE battery) const;

private:
    const SBenefonResponseRow* m_row;
};

// The leaf response classes: rows of the response table.
template <class Self>
class TBenefonResponse : public TSmsLeaf<Self, CBenefonGPSResponseSMS> {
public:
    explicit TBenefonResponse(const CSmsDeliverPDU* received = nullptr)
        : TSmsLeaf<Self, CBenefonGPSResponseSMS>(Self::s_row, received)
    {
    }
};

class CBenefonLocationResponseSMS final : public TBenefonResponse<CBenefonLocationResponseSMS> {
public:
    using TBenefonResponse::TBenefonResponse;
    static const SBenefonResponseRow s_row;
    static const std::string s_strResponseCode;
};

class CBenefonPositionRefreshResponseSMS final : public TBenefonResponse<CBenefonPositionRefreshResponseSMS> {
public:
    using TBenefonResponse::TBenefonResponse;
    static const SBenefonResponseRow s_row;
    static const std::string s_strResponseCode;
};

class CBenefonEasyTrackingResponseSMS final : public TBenefonResponse<CBenefonEasyTrackingResponseSMS> {
public:
    using TBenefonResponse::TBenefonResponse;
    static const SBenefonResponseRow s_row;
    static const std::string s_strResponseCode;
};

class CBenefonComplexTrackingResponseSMS final : public TBenefonResponse<CBenefonComplexTrackingResponseSMS> {
public:
    using TBenefonResponse::TBenefonResponse;
    static const SBenefonResponseRow s_row;
    static const std::string s_strResponseCode;
};

class CBenefonRealTrackingResponseSMS final : public TBenefonResponse<CBenefonRealTrackingResponseSMS> {
public:
    using TBenefonResponse::TBenefonResponse;
    static const SBenefonResponseRow s_row;
    static const std::string s_strResponseCode;
    // The trigger type's text.
    std::string GetSMSFurtherInfo() const override;
    // 47 for a circular-area trigger, else 46.
    int GetCallCompletionForToteView() const override;

protected:
    // A circular-area trigger is logged as a geofence alarm (a tracking fix
    // of the submit time); any other as a plain fix.
    MessagePtr CreateFixRecord(const CVehiclePos& position, BYTE battery) const override;
};

class CBenefonStatusMessageSMS final : public TBenefonResponse<CBenefonStatusMessageSMS> {
public:
    static constexpr int s_nStatusCodeIndex = 87;
    static constexpr int s_nStatusMessageIndex = 91;
    static constexpr int s_nStatusCodeLength = 3;
    static constexpr int s_nMaxDataLength = 50;

    using TBenefonResponse::TBenefonResponse;
    static const SBenefonResponseRow s_row;
    static const std::string s_strResponseCode;

    std::string GetStatusCode() const;
    std::string GetStatusMessage() const;
    std::string GetData() const;
    std::string GetSMSFurtherInfo() const override;
    // The status record, with the position when the text carries one.
    MessagePtr CreateOrbelMessageWrapper(const CVehicle* unit) const override;
};

// The emergency record of a position.
MessagePtr MakeEmergencyFixRecord(const CVehiclePos& position, BYTE battery);

// "!EMG" and "!EGN": an emergency fix.
template <class Self>
class TBenefonEmergencyResponse : public TBenefonResponse<Self> {
public:
    using TBenefonResponse<Self>::TBenefonResponse;
    std::string GetSMSFurtherInfo() const override
    {
        return this->SubmittedText() + ": Address, " + this->BatteryText();
    }

protected:
    MessagePtr CreateFixRecord(const CVehiclePos& position, BYTE battery) const override
    {
        return MakeEmergencyFixRecord(position, battery);
    }
};

class CBenefonEmergencyResponseSMS final : public TBenefonEmergencyResponse<CBenefonEmergencyResponseSMS> {
public:
    using TBenefonEmergencyResponse::TBenefonEmergencyResponse;
    static const SBenefonResponseRow s_row;
    static const std::string s_strResponseCode;
};

class CBenefonEmergencyWithNetworkResponseSMS final
    : public TBenefonEmergencyResponse<CBenefonEmergencyWithNetworkResponseSMS> {
public:
    using TBenefonEmergencyResponse::TBenefonEmergencyResponse;
    static const SBenefonResponseRow s_row;
    static const std::string s_strResponseCode;
    // The caller answers with the emergency acknowledge.
    bool IsBenefonAckRequired() const override { return true; }
};

// "!NMR": no columns, no record.
class CBenefonNetworkReportResponseSMS final
    : public TSmsLeaf<CBenefonNetworkReportResponseSMS, CRemoteResponseSMS> {
public:
    explicit CBenefonNetworkReportResponseSMS(const CSmsDeliverPDU* received = nullptr) : TSmsLeaf(received) {}
    static const std::string s_strResponseCode;
    int GetIcon() const override { return 9; }
    std::string GetSMSTypeDescription() const override { return "Network Report"; }
};
