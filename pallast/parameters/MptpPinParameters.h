// The compound parameters of the pins, the logs, tracking and the activity
// timer: input pin status messages (0074, nine digital and four analogue
// entries), the activity timer (0090), the analogue input pin configuration
// (0112, four entries), the real-time tracking and event log download
// numbers (0113, 0115), the event log (0114), the digital input and output
// pin configurations (1101, nine pins; 1102, eight pins) and two classes
// that only the store knows (0110, 0111).
//
// The parameter set numbers its entries itself (pin numbers, analogue pin
// identifiers); no class keeps a count of its objects. The digital pin
// configurations start changed and valid, so a new phone is sent all
// seventeen of them; a load clears their changed flag.
#pragma once

#include "pallast/parameters/MptpCompound.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <string>

// 0074: the status message a pin sends, its additional information and the
// numbers it goes to. An entry with additional information goes into the
// list "_0074_1_...", one without into "_0074_0_...".
template <MptpKey Key, bool Analogue>
class TMptpPinMessageParameter : public TMptpCompoundParameter<Key> {
    using Base = TMptpCompoundParameter<Key>;

public:
    void SetValues(const std::string& additional, const std::string& phoneNumbers, const std::string& statusMessage)
    {
        MptpField::SetText(m_strAdditional, m_bAdditionalValid, this->m_bChanged, additional);
        MptpField::SetNumber(m_strPhoneNumbers, m_bPhoneNumbersValid, this->m_bChanged, phoneNumbers);
        MptpField::SetText(m_strStatusMessage, m_bStatusMessageValid, this->m_bChanged, statusMessage);
    }
    void GetValues(std::string& additional, std::string& phoneNumbers, std::string& statusMessage) const
    {
        additional = m_strAdditional;
        phoneNumbers = m_strPhoneNumbers;
        statusMessage = m_strStatusMessage;
    }
    bool HasAdditionalInformation() const { return !m_strAdditional.empty(); }

    bool Validate(std::string& message) const
    {
        return !this->m_bChanged || Base::Conclude(AreFieldsValid(), message);
    }

    void AppendParameterText(CMptpPinMessageText& lists) const
    {
        const int pin = Analogue ? lists.TakeAnaloguePin() : lists.TakeDigitalPin();
        if (!this->m_bChanged || !AreFieldsValid()) return;
        if (HasAdditionalInformation()) {
            lists.WithAdditional().Add(MptpText::Format("_%d_%s_%s_%s", pin, m_strStatusMessage.c_str(),
                                                        m_strAdditional.c_str(), m_strPhoneNumbers.c_str()));
        } else {
            lists.WithoutAdditional().Add(
                MptpText::Format("_%d_%s_%s", pin, m_strStatusMessage.c_str(), m_strPhoneNumbers.c_str()));
        }
    }

    void Serialize(CArchive& ar) override
    {
        MptpStore::Fields(ar, m_strAdditional, m_strPhoneNumbers, m_strStatusMessage);
    }

private:
    bool AreFieldsValid() const { return m_bAdditionalValid && m_bPhoneNumbersValid && m_bStatusMessageValid; }

    std::string m_strAdditional;
    std::string m_strPhoneNumbers{MptpText::kAbsentNumber};
    std::string m_strStatusMessage;
    bool m_bAdditionalValid = true;
    bool m_bPhoneNumbersValid = false;
    bool m_bStatusMessageValid = false;
};

class CMptpTBIFeature0074A final : public TMptpPinMessageParameter<"0074A", true> {
    DECLARE_SERIAL(CMptpTBIFeature0074A)
};
class CMptpTBIFeature0074D final : public TMptpPinMessageParameter<"0074D", false> {
    DECLARE_SERIAL(CMptpTBIFeature0074D)
};

// The two texts of the thirteen status message entries: the digital pins
// first, then the analogue pins.
struct MptpPinMessageTexts {
    std::string withoutAdditional;
    std::string withAdditional;
};

template <class Digital, class Analogue>
MptpPinMessageTexts MptpCollectPinMessageTexts(const Digital& digitalEntries, const Analogue& analogueEntries)
{
    CMptpPinMessageText lists;
    for (const auto& entry : digitalEntries) entry.AppendParameterText(lists);
    for (const auto& entry : analogueEntries) entry.AppendParameterText(lists);
    return {lists.WithoutAdditional().GetText(), lists.WithAdditional().GetText()};
}

// 0090: when the activity timer starts, its interval in minutes (0 switches
// it off) and how many positions it skips.
class CMptpTBIFeature0090 final : public TMptpCompoundParameter<"0090"> {
    DECLARE_SERIAL(CMptpTBIFeature0090)

public:
    CMptpTBIFeature0090();

    void SetValues(const COleDateTime& startDate, const COleDateTime& startTime, std::int32_t interval,
                   std::int32_t positionSkip);
    void GetValues(COleDateTime& startDate, COleDateTime& startTime, std::int32_t& interval,
                   std::int32_t& positionSkip) const;

    bool Validate(std::string& message) const;
    std::string GetParameterText() const;
    void Serialize(CArchive& ar) override;

private:
    COleDateTime m_dtStartDate;
    COleDateTime m_dtStartTime;
    std::int32_t m_nInterval = 10;
    std::int32_t m_nPositionSkip = 0;
    bool m_bIntervalValid = false;
    bool m_bPositionSkipValid = false;
};

// 0112: one analogue input pin: when it notifies and between which
// reference voltages.
class CMptpTBIFeature0112 final : public TMptpCompoundParameter<"0112"> {
    DECLARE_SERIAL(CMptpTBIFeature0112)

public:
    static constexpr std::int32_t kStatusUnset = 2;

    // The pin's identifier "%03d" of its entry number 1 to 4.
    void SetPinNumber(int entry);
    std::string GetPinIdentifier() const { return m_strPinId; }

    void SetValues(std::int32_t delay, std::int32_t enabled, double high, double low, std::int32_t notificationEnabled);
    void GetValues(std::int32_t& delay, std::int32_t& enabled, double& high, double& low,
                   std::int32_t& notificationEnabled) const;
    bool SetStatus(std::int32_t status);
    std::int32_t GetStatus() const { return m_nStatus; }

    // Passes also while the status is unset.
    bool Validate(std::string& message) const;
    std::string GetParameterText() const;
    void Serialize(CArchive& ar) override;

private:
    bool AreFieldsValid() const { return m_bDelayValid && m_bHighValid && m_bLowValid && m_bStatusValid; }

    std::string m_strPinId{"001"};
    std::int32_t m_nDelay = 0;
    bool m_bEnabled = false;
    double m_dHigh = 0.0;
    double m_dLow = 0.0;
    bool m_bNotificationEnabled = false;
    std::int32_t m_nStatus = kStatusUnset;
    bool m_bDelayValid = false;
    bool m_bHighValid = false;
    bool m_bLowValid = false;
    bool m_bStatusValid = false;
};

// 0113, 0115: a data-call (CSD) number and an SMS number.
template <MptpKey Key>
class TMptpNumberPairParameter : public TMptpCompoundParameter<Key> {
    using Base = TMptpCompoundParameter<Key>;

public:
    void SetValues(const std::string& csd, const std::string& sms)
    {
        MptpField::SetNumber(m_strCsd, m_bCsdValid, this->m_bChanged, csd);
        MptpField::SetNumber(m_strSms, m_bSmsValid, this->m_bChanged, sms);
    }
    void GetValues(std::string& csd, std::string& sms) const
    {
        csd = m_strCsd;
        sms = m_strSms;
    }

    bool Validate(std::string& message) const
    {
        return !this->m_bChanged || Base::Conclude(m_bCsdValid && m_bSmsValid, message);
    }
    std::string GetParameterText() const
    {
        if (!this->m_bChanged || !m_bCsdValid || !m_bSmsValid) return {};
        return MptpText::Format("_%s_%s_%s", Base::kRow.code.data(), m_strCsd.c_str(), m_strSms.c_str());
    }
    void Serialize(CArchive& ar) override { MptpStore::Fields(ar, m_strCsd, m_strSms); }

private:
    std::string m_strCsd{MptpText::kAbsentNumber};
    std::string m_strSms{MptpText::kAbsentNumber};
    bool m_bCsdValid = false;
    bool m_bSmsValid = false;
};

class CMptpTBIFeature0113 final : public TMptpNumberPairParameter<"0113"> {
    DECLARE_SERIAL(CMptpTBIFeature0113)
};
class CMptpTBIFeature0115 final : public TMptpNumberPairParameter<"0115"> {
    DECLARE_SERIAL(CMptpTBIFeature0115)
};

// 0114: the event log.
class CMptpTBIFeature0114 final : public TMptpCompoundParameter<"0114"> {
    DECLARE_SERIAL(CMptpTBIFeature0114)

public:
    bool SetFullProcedure(std::int32_t value);  // 0 nothing, 1 SMS, 2 CSD, 3 both
    bool SetEnabled(std::int32_t value);        // 0 disabled, 1 enabled
    void SetValues(const std::string& csd, const std::string& sms, std::int32_t interval, std::int32_t limit);
    std::int32_t GetFullProcedure() const { return m_nFullProcedure; }
    std::int32_t GetEnabled() const { return m_nEnabled; }
    void GetValues(std::string& csd, std::string& sms, std::int32_t& interval, std::int32_t& limit) const;

    bool Validate(std::string& message) const;
    std::string GetParameterText() const;
    void Serialize(CArchive& ar) override;

private:
    bool AreFieldsValid() const;

    std::int32_t m_nFullProcedure = 4;
    std::int32_t m_nEnabled = 2;
    std::string m_strCsd{MptpText::kAbsentNumber};
    std::string m_strSms{MptpText::kAbsentNumber};
    std::int32_t m_nInterval = 0;
    std::int32_t m_nLimit = 1;
    bool m_bFullProcedureValid = false;
    bool m_bEnabledValid = false;
    bool m_bCsdValid = false;
    bool m_bSmsValid = false;
    bool m_bIntervalValid = false;
    bool m_bLimitValid = false;
};

// 1101: one digital input pin.
class CMptpTBIFeature1101 final : public TMptpCompoundParameter<"1101"> {
    DECLARE_SERIAL(CMptpTBIFeature1101)

public:
    CMptpTBIFeature1101() { m_bChanged = true; }

    void SetPinNumber(std::int32_t pin) { m_nPin = pin; }
    bool SetStateChange(std::int32_t value);  // 0 low, 1 high, 2 both
    bool SetNotification(std::int32_t value); // 0 none, 1 SMS, 2 log, 3 both
    void SetEnabled(std::int32_t value);
    bool SetLowDelay(std::int32_t milliseconds);
    bool SetHighDelay(std::int32_t milliseconds);
    std::int32_t GetPinNumber() const { return m_nPin; }
    std::int32_t GetStateChange() const { return m_nStateChange; }
    std::int32_t GetNotification() const { return m_nNotification; }
    std::int32_t GetEnabled() const { return m_nEnabled; }
    std::int32_t GetLowDelay() const { return m_nLowDelay; }
    std::int32_t GetHighDelay() const { return m_nHighDelay; }

    bool Validate(std::string& message) const;
    std::string GetParameterText() const;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_nPin = -1;
    std::int32_t m_nEnabled = 0;
    std::int32_t m_nNotification = 0;
    std::int32_t m_nLowDelay = 0;
    std::int32_t m_nHighDelay = 0;
    std::int32_t m_nStateChange = 1;
    bool m_bLowDelayValid = true;
    bool m_bHighDelayValid = true;
    bool m_bStateChangeValid = true;
    bool m_bNotificationValid = true;
};

// 1102: one digital output pin.
class CMptpTBIFeature1102 final : public TMptpCompoundParameter<"1102"> {
    DECLARE_SERIAL(CMptpTBIFeature1102)

public:
    CMptpTBIFeature1102() { m_bChanged = true; }

    void SetPinNumber(std::int32_t pin) { m_nPin = pin; }
    bool SetActiveState(std::int32_t value);   // 0 low, 1 high
    bool SetNotification(std::int32_t value);  // 0 none, 1 SMS, 2 log, 3 both
    void SetEnabled(std::int32_t value);
    std::int32_t GetPinNumber() const { return m_nPin; }
    std::int32_t GetActiveState() const { return m_nActiveState; }
    std::int32_t GetNotification() const { return m_nNotification; }
    std::int32_t GetEnabled() const { return m_nEnabled; }

    bool Validate(std::string& message) const;
    std::string GetParameterText() const;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_nPin = -1;
    std::int32_t m_nActiveState = 0;
    std::int32_t m_nNotification = 0;
    std::int32_t m_nEnabled = 0;
    bool m_bActiveStateValid = true;
    bool m_bNotificationValid = true;
};

// 0110, 0111: known to the store only; no phone holds them and nothing
// edits, checks or sends them.
class CMptpTBIFeature0110 final : public CObject {
    DECLARE_SERIAL(CMptpTBIFeature0110)

public:
    void Serialize(CArchive& ar) override;

private:
    std::string m_strId{"001"};
    bool m_bFirst = false;
    bool m_bSecond = false;
    std::int32_t m_nFirst = 0;
    std::int32_t m_nSecond = 255;
};

class CMptpTBIFeature0111 final : public CObject {
    DECLARE_SERIAL(CMptpTBIFeature0111)

public:
    void Serialize(CArchive& ar) override;

private:
    std::string m_strId{"001"};
    std::int32_t m_nValue = 255;
    bool m_bFirst = false;
    bool m_bSecond = false;
};
