// Bindings of the common shapes: a single-value parameter in one held
// value, and a combo box over an integer parameter or over one field of a
// compound parameter. Pages write compound parameters' bindings themselves,
// since each sets its fields in one call of its own shape.
//
// A held number reaches an on/off parameter unchanged, so the parameter
// switches on exactly when it is 1.
#pragma once

#include "pallast/pages/MptpHeldValues.h"
#include "pallast/pages/MptpPageSpec.h"

#include <string>
#include <type_traits>

namespace MptpBind {

template <class Param>
MptpBinding Value(int control, Param param)
{
    return {
        [=](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
            const auto value = param(info).GetValue();
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                held.SetText(control, value);
            else
                held.SetInt(control, static_cast<std::int32_t>(value));
        },
        [=](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
            auto& parameter = param(info);
            if constexpr (std::is_same_v<std::decay_t<decltype(parameter.GetValue())>, std::string>)
                parameter.SetValue(held.Text(control));
            else
                parameter.SetValue(held.Int(control));
        },
    };
}

template <class Param>
MptpChoiceBinding Choice(int combo, Param param)
{
    return {
        combo,
        [=](const CMptpBenefonInfo& info) { return static_cast<std::int32_t>(param(info).GetValue()); },
        [=](CMptpBenefonInfo& info, std::int32_t value) { param(info).SetValue(value); },
    };
}

template <class Param, class Field>
MptpChoiceBinding FieldChoice(int combo, Param param, Field field)
{
    return {
        combo,
        [=](const CMptpBenefonInfo& info) { return param(info).GetValue(field); },
        [=](CMptpBenefonInfo& info, std::int32_t value) { param(info).SetValue(field, value); },
    };
}

}  // namespace MptpBind
