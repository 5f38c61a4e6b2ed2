/*
 * Moves a page's values between a phone's parameter set and its controls by running the spec's
 * binding lists in order. The held values stand in the middle: Load fills them from the set and
 * Store writes them back to it, and the window's controls take part only when a window is passed.
 */
#include "pallast/pages/MptpPageModel.h"

void CMptpPageModel::Load(const CMptpBenefonInfo& info, IMptpPageControls* window)
{
    for (const MptpBinding& binding : m_spec.values) binding.load(info, m_held);
    for (const MptpChoiceBinding& choice : m_spec.choices) {
        const std::int32_t value = choice.get(info);
        if (window != nullptr)
            window->Select(choice.combo, value);
        else
            m_held.SetInt(choice.combo, value);
    }
    if (window == nullptr) return;
    // The value bindings must have run by now, since these selections are read from what they put
    // into m_held.
    if (m_spec.heldSelections)
        for (const MptpControlSpec& control : m_spec.controls)
            if (control.kind == EMptpControl::combo) window->Select(control.id, m_held.Int(control.id));
    window->Exchange(false);
}

void CMptpPageModel::Store(CMptpBenefonInfo& info, IMptpPageControls* window)
{
    if (window != nullptr) {
        window->Exchange(true);  // a refusal was shown; what was taken is stored
        for (const MptpChoiceBinding& choice : m_spec.choices) choice.set(info, window->Selected(choice.combo));
        if (m_spec.heldSelections)
            for (const MptpControlSpec& control : m_spec.controls)
                if (control.kind == EMptpControl::combo) m_held.SetInt(control.id, window->Selected(control.id));
    }
    for (const MptpBinding& binding : m_spec.values) binding.store(info, m_held);
}
