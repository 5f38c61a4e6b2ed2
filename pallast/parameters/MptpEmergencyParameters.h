// The compound parameters of the emergency and security pages: emergency
// centre numbers (0044, a list of five), the assistance call number (0046),
// the security code request (0049), the emergency environment (0070) and the
// mobile group numbers (0075, a list of nine).
//
// Phone numbers default to "+", the absent number; an emptied number becomes
// "+" at once, so a switched-on call or SMS without a number is caught by
// the check instead of going to the phone as an empty field.
#pragma once

#include "pallast/parameters/MptpCompound.h"

#include <array>
#include <cstdint>
#include <string>

// A call number and an SMS number, each with its on switch: the emergency
// centre numbers and the assistance call number share them.
struct MptpCallAndSms {
    std::string callNumber{MptpText::kAbsentNumber};
    std::string smsNumber{MptpText::kAbsentNumber};
    bool callOn = false;
    bool smsOn = false;
    bool callNumberValid = false;
    bool smsNumberValid = false;

    bool AreNumbersValid() const { return callNumberValid && smsNumberValid; }
    // The check of a changed parameter: both numbers valid, and a number for
    // each side that is switched on.
    bool Validate(std::string& message, std::string_view invalidMessage) const;
};

class CMptpTBIFeature0044 final : public TMptpCompoundParameter<"0044"> {
    DECLARE_SERIAL(CMptpTBIFeature0044)

public:
    void SetValues(const std::string& callNumber, const std::string& smsNumber, std::int32_t callOn,
                   std::int32_t smsOn);
    void GetValues(std::string& callNumber, std::string& smsNumber, std::int32_t& callOn, std::int32_t& smsOn) const;

    bool Validate(std::string& message) const;
    // One entry of the list: "_<position>_<call>_<on>_<sms>_<on>".
    void AppendParameterText(CMptpListText& list) const;
    void Serialize(CArchive& ar) override;

private:
    MptpCallAndSms m_numbers;
};

class CMptpTBIFeature0046 final : public TMptpCompoundParameter<"0046"> {
    DECLARE_SERIAL(CMptpTBIFeature0046)

public:
    void SetValues(const std::string& callNumber, std::int32_t callOn, const std::string& smsNumber,
                   std::int32_t answer, std::int32_t smsOn);
    void GetValues(std::string& callNumber, std::int32_t& callOn, std::string& smsNumber, std::int32_t& answer,
                   std::int32_t& smsOn) const;

    bool Validate(std::string& message) const;
    std::string GetParameterText() const;
    void Serialize(CArchive& ar) override;

private:
    MptpCallAndSms m_numbers;
    bool m_bAnswer = false;
};

// 0049: whether the phone asks for its security code, per function.
namespace Mptp0049 {
enum EField : std::size_t { eTelematics, eTelematicsSettings, eGpsSettings };
inline constexpr std::array<MptpChoiceField, 3> kFields{{
    {"Telematics", 2, 0, 1},
    {"Telematics Settings", 2, 0, 1},
    {"GPS Settings", 2, 0, 1},
}};
inline constexpr std::int32_t kUnset = 2;
}  // namespace Mptp0049

class CMptpTBIFeature0049 final : public TMptpCompoundParameter<"0049"> {
    DECLARE_SERIAL(CMptpTBIFeature0049)

public:
    bool SetValue(Mptp0049::EField field, std::int32_t value) { return m_values.Set(field, value, m_bChanged); }
    std::int32_t GetValue(Mptp0049::EField field) const { return m_values.values[field]; }
    void GetValues(std::int32_t& telematics, std::int32_t& telematicsSettings, std::int32_t& gpsSettings) const;

    // Passes also when all three are left unset.
    bool Validate(std::string& message) const;
    std::string GetParameterText() const;
    void Serialize(CArchive& ar) override;

private:
    TMptpChoiceValues<Mptp0049::kFields> m_values;
};

// 0070: how the phone behaves during an emergency call.
namespace Mptp0070 {
enum EField : std::size_t {
    eTone,
    eEnvironment,
    eDisplay,
    eHandsFree,
    eCallMode,
    eRingMode,
    eStatus,
    eVibration,
    eVolume,
};
inline constexpr std::array<MptpChoiceField, 9> kFields{{
    {"Tone", 0, 0, 40},
    {"", 2, 0, 1},  // the environment has no label of its own in the message
    {"Display", 2, 0, 1},
    {"Hands Free", 2, 0, 1},
    {"Call Mode", 2, 0, 1},
    {"Ring Mode", 2, 0, 1},
    {"Status", 2, 0, 1},
    {"Vibration", 2, 0, 1},
    {"Volume", 6, 0, 5},
}};
// The order in which an invalid field names itself in the message.
inline constexpr std::array<EField, 9> kCheckOrder{eTone,     eDisplay, eHandsFree,  eCallMode,   eRingMode,
                                                   eStatus,   eVibration, eVolume, eEnvironment};
}  // namespace Mptp0070

class CMptpTBIFeature0070 final : public TMptpCompoundParameter<"0070"> {
    DECLARE_SERIAL(CMptpTBIFeature0070)

public:
    bool SetValue(Mptp0070::EField field, std::int32_t value) { return m_values.Set(field, value, m_bChanged); }
    std::int32_t GetValue(Mptp0070::EField field) const { return m_values.values[field]; }

    bool Validate(std::string& message) const;
    // Eight values: the call mode is edited and stored but not sent.
    std::string GetParameterText() const;
    void Serialize(CArchive& ar) override;

private:
    TMptpChoiceValues<Mptp0070::kFields> m_values;
};

class CMptpTBIFeature0075 final : public TMptpCompoundParameter<"0075"> {
    DECLARE_SERIAL(CMptpTBIFeature0075)

public:
    void SetValues(const std::string& name, const std::string& number, std::int32_t automaticAnswer);
    void GetValues(std::string& name, std::string& number, std::int32_t& automaticAnswer) const;

    bool Validate(std::string& message) const;
    // One entry of the list: "_<position>_<name>_<number>_<answer>".
    void AppendParameterText(CMptpListText& list) const;
    void Serialize(CArchive& ar) override;

private:
    std::string m_strName;
    std::string m_strNumber{MptpText::kAbsentNumber};
    bool m_bAutomaticAnswer = false;
    bool m_bNameValid = false;
    bool m_bNumberValid = false;
};
