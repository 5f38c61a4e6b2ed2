// What every compound MPTP parameter shares: its catalogue row (code,
// message, the page that edits it) and its one changed flag.
//
// A compound parameter keeps several values behind that flag. Its field
// setters (MptpFields.h) set the flag when they change a field and never
// clear it; ClearChanged after a successful send clears it, and a load starts
// from a fresh object. An unchanged compound parameter always passes its
// check and sends nothing.
#pragma once

#include "pallast/parameters/MptpCatalogue.h"
#include "pallast/parameters/MptpFields.h"
#include "pallast/parameters/MptpListText.h"
#include "platform/archive/Object.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

template <MptpKey Key>
class TMptpCompoundParameter : public CObject {
public:
    static constexpr const MptpCompoundRow& kRow = MptpCatalogue::CompoundRow(Key.View());

    bool IsChanged() const { return m_bChanged; }
    void ClearChanged() { m_bChanged = false; }
    static std::string GetCode() { return std::string(kRow.code); }
    static std::string_view GetPageCaption() { return kRow.page; }

protected:
    // The end of most checks: with every valid flag set the message is
    // emptied and the parameter passes; otherwise it gets the row's message.
    static bool Conclude(bool allValid, std::string& message)
    {
        if (allValid) {
            message.clear();
            return true;
        }
        message = kRow.message;
        return false;
    }

    bool m_bChanged = false;
};

// A ranged integer field of a compound parameter: its label in messages,
// its default and its valid range.
struct MptpChoiceField {
    std::string_view label;
    std::int32_t defaultValue;
    std::int32_t min;
    std::int32_t max;
};

// Values and valid flags of a row of ranged integer fields, by field index;
// kFields (a namespace-scope table) gives each field's default and range.
template <const auto& kFields>
struct TMptpChoiceValues {
    static constexpr std::size_t kCount = std::size(kFields);

    constexpr TMptpChoiceValues()
    {
        for (std::size_t i = 0; i < kCount; ++i) values[i] = kFields[i].defaultValue;
    }

    bool Set(std::size_t index, std::int32_t value, bool& changed)
    {
        return MptpField::SetRanged(values[index], valid[index], changed, value,
                                    {kFields[index].min, kFields[index].max});
    }
    bool AllValid() const
    {
        for (bool flag : valid)
            if (!flag) return false;
        return true;
    }
    bool AllHold(std::int32_t value) const
    {
        for (std::int32_t held : values)
            if (held != value) return false;
        return true;
    }

    std::array<std::int32_t, kCount> values{};
    std::array<bool, kCount> valid{};
};
