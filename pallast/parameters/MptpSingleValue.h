// The MPTP parameters that hold one value: integer, on/off and text kinds.
//
// One template per kind holds the value, its valid and changed flags, the
// check before a send, the piece of the "?CNF" text and the stored form; the
// catalogue row of the class's code (MptpCatalogue.h) supplies everything in
// which classes of a kind differ. Each class is then declared by name only
// and registered for the phone store under that name with versionable
// schema 1.
//
// Life of a parameter: constructed with its default (not changed, not valid);
// a page sets it (a differing value marks it changed; the valid flag follows
// the value); before a send Validate checks it; the composition takes its
// text, which is empty unless it is changed and fit to send; after a
// successful send ClearChanged. Loading reads only the value into a fresh
// object, so nothing loaded is sent until it is edited again.
#pragma once

#include "pallast/parameters/MptpCatalogue.h"
#include "pallast/parameters/MptpFields.h"
#include "pallast/parameters/MptpListText.h"
#include "platform/archive/Object.h"

#include <cstdint>
#include <string>
#include <string_view>

// The flags every single-value parameter keeps beside its value.
class CMptpValueFlags : public CObject {
public:
    bool IsValid() const { return m_bValid; }
    bool IsChanged() const { return m_bChanged; }
    void ClearChanged() { m_bChanged = false; }

protected:
    explicit CMptpValueFlags(bool valid = false) : m_bValid(valid) {}

    // Where every check starts: an unchanged parameter passes and leaves the
    // message; a valid one passes and empties it. False: not settled yet.
    bool PassesUnchangedOrValid(std::string& message) const
    {
        if (!m_bChanged) return true;
        if (!m_bValid) return false;
        message.clear();
        return true;
    }
    bool IsSendable() const { return m_bChanged && m_bValid; }

    bool m_bValid;
    bool m_bChanged = false;
};

// Integer parameters: a choice or a number with a valid range.
template <MptpKey Key>
class TMptpIntegerParameter : public CMptpValueFlags {
public:
    static constexpr const MptpIntegerRow& kRow = MptpCatalogue::IntegerRow(Key.View());

    bool SetValue(std::int32_t value)
    {
        return MptpField::SetRanged(m_nValue, m_bValid, m_bChanged, value, {kRow.min, kRow.max});
    }
    std::int32_t GetValue() const { return m_nValue; }

    // True when the parameter may be sent as it is or is not to be sent.
    bool Validate(std::string& message) const
    {
        if (PassesUnchangedOrValid(message)) return true;
        if (kRow.check == EMptpCheck::unsetValue && m_nValue == kRow.defaultValue) return true;
        if (!kRow.message.empty()) message = kRow.message;
        return false;
    }

    std::string GetParameterText() const
    {
        if (!IsSendable()) return {};
        return MptpText::Format("_%s_%d", kRow.code.data(), SentValue());
    }

    static std::string GetCode() { return std::string(kRow.code); }
    static std::string_view GetPageCaption() { return kRow.page; }

    void Serialize(CArchive& ar) override { MptpStore::Fields(ar, m_nValue); }

protected:
    std::int32_t SentValue() const
    {
        for (const MptpSentValue& map : kRow.sentValues)
            if (map.held == m_nValue && map.sent != map.held) return map.sent;
        return m_nValue;
    }

    std::int32_t m_nValue = kRow.defaultValue;
};

// On/off parameters: a switch, sent whenever its last setting changed it.
template <MptpKey Key>
class TMptpOnOffParameter : public CMptpValueFlags {
public:
    static constexpr const MptpOnOffRow& kRow = MptpCatalogue::OnOffRow(Key.View());

    // Only 1 switches on; anything but 0 and 1 also leaves it invalid.
    void SetValue(std::int32_t value)
    {
        MptpField::SetSwitch(m_bValue, m_bChanged, value);
        m_bValid = value == 0 || value == 1;
    }
    std::uint8_t GetValue() const { return m_bValue ? 1 : 0; }

    bool Validate(std::string& message) const
    {
        message.clear();
        return true;
    }

    std::string GetParameterText() const
    {
        if (!m_bChanged) return {};
        switch (kRow.text) {
        case EMptpOnOffText::value:
            return MptpText::Format("_%s_%d", kRow.code.data(), GetValue());
        case EMptpOnOffText::zeroWhenOn:
            return m_bValue ? MptpText::Format("_%s_0", kRow.code.data()) : std::string();
        case EMptpOnOffText::never:
            break;
        }
        return {};
    }

    static std::string GetCode() { return std::string(kRow.code); }
    static std::string_view GetPageCaption() { return kRow.page; }

    void Serialize(CArchive& ar) override { MptpStore::Fields(ar, m_bValue); }

protected:
    bool m_bValue = false;
};

// Text parameters: phone numbers, names and keys.
template <MptpKey Key>
class TMptpTextParameter : public CMptpValueFlags {
public:
    static constexpr const MptpTextRow& kRow = MptpCatalogue::TextRow(Key.View());

    TMptpTextParameter() : CMptpValueFlags(kRow.validFromStart) {}

    bool SetValue(const std::string& text)
    {
        if (kRow.phoneNumber) return MptpField::SetNumber(m_strValue, m_bValid, m_bChanged, text);
        return MptpField::SetText(m_strValue, m_bValid, m_bChanged, text, kRow.required);
    }
    std::string GetValue() const { return m_strValue; }

    bool Validate(std::string& message) const
    {
        if (PassesUnchangedOrValid(message)) return true;
        message = kRow.message;
        return false;
    }

    std::string GetParameterText() const
        requires(!kRow.list)
    {
        if (!IsSendable()) return {};
        return MptpText::Format("_%s_%s", kRow.code.data(), m_strValue.c_str());
    }

    // One entry of a list parameter: adds "_<text>" when fit to send.
    void AppendParameterText(CMptpListText& list) const
        requires(kRow.list)
    {
        list.TakePosition();
        if (IsSendable()) list.Add(MptpText::Format("_%s", m_strValue.c_str()));
    }

    static std::string GetCode() { return std::string(kRow.code); }
    static std::string_view GetPageCaption() { return kRow.page; }

    void Serialize(CArchive& ar) override { MptpStore::Fields(ar, m_strValue); }

protected:
    std::string m_strValue{kRow.defaultText};
};

// The emergency pin status: a value the set holds and stores but never
// checks or sends (0 low, 1 high, 2 not set).
class CMptpTBIFeatureUnknown : public CObject {
    DECLARE_SERIAL(CMptpTBIFeatureUnknown)

public:
    static constexpr std::int32_t kDefaultValue = 2;

    void SetPinNumber(std::int32_t value) { m_nValue = value; }
    std::int32_t GetValue() const { return m_nValue; }
    static std::string_view GetPageCaption() { return MptpPage::kEmergency; }

    void Serialize(CArchive& ar) override { MptpStore::Fields(ar, m_nValue); }

private:
    std::int32_t m_nValue = kDefaultValue;
};

// The single-value classes, by kind and code. Each is declared here by name
// and registered in MptpSingleValue.cpp from the same list.
#define KOVRA_MPTP_SINGLE_VALUE_CLASSES(X)                                                     \
    X(TMptpIntegerParameter, 0041) X(TMptpIntegerParameter, 0042) X(TMptpIntegerParameter, 0043) \
    X(TMptpIntegerParameter, 0048) X(TMptpIntegerParameter, 0060) X(TMptpIntegerParameter, 0062) \
    X(TMptpIntegerParameter, 0063) X(TMptpIntegerParameter, 0065) X(TMptpIntegerParameter, 0066) \
    X(TMptpIntegerParameter, 0072) X(TMptpIntegerParameter, 0076) X(TMptpIntegerParameter, 0078) \
    X(TMptpIntegerParameter, 0080) X(TMptpIntegerParameter, 0081) X(TMptpIntegerParameter, 0086) \
    X(TMptpIntegerParameter, 0100) X(TMptpIntegerParameter, 0101) X(TMptpIntegerParameter, 0152) \
    X(TMptpIntegerParameter, 0153) X(TMptpIntegerParameter, 0200) X(TMptpIntegerParameter, 0201) \
    X(TMptpOnOffParameter, 0064) X(TMptpOnOffParameter, 0067) X(TMptpOnOffParameter, 0071)       \
    X(TMptpOnOffParameter, 0077) X(TMptpOnOffParameter, 0082) X(TMptpOnOffParameter, 0083)       \
    X(TMptpOnOffParameter, 0084) X(TMptpOnOffParameter, 0085) X(TMptpOnOffParameter, 0087)       \
    X(TMptpOnOffParameter, 0154) X(TMptpOnOffParameter, 0155)                                    \
    X(TMptpTextParameter, 0045) X(TMptpTextParameter, 0047) X(TMptpTextParameter, 0050)          \
    X(TMptpTextParameter, 0061) X(TMptpTextParameter, 0073) X(TMptpTextParameter, 0079)          \
    X(TMptpTextParameter, 0210)

#define KOVRA_MPTP_DECLARE_PARAMETER(kind, code)            \
    class CMptpTBIFeature##code final : public kind<#code> { \
        DECLARE_SERIAL(CMptpTBIFeature##code)               \
    };

KOVRA_MPTP_SINGLE_VALUE_CLASSES(KOVRA_MPTP_DECLARE_PARAMETER)
