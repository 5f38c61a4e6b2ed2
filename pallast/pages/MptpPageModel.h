// The window-free half of a settings page: its held values and how they
// pass between a phone's parameter set and the page.
//
// Filling (Load): every held value from its parameter or field; then each
// combo box's parameter value, into the combo box when the page window
// exists, else into its held selection; then, with a window, the held
// values into the controls.
// Writing back (Store): with a window, the controls into the held values
// (a refused value stops that exchange but not the store) and each combo
// box's selected value into its parameter; then always every held value
// into its parameter, in the page's order. Without a window the parameters
// behind combo boxes are left as they are.
// A page whose selections are held values (MptpPageSpec::heldSelections)
// shows them from its held values and takes them back into its held values,
// which its value bindings write whether or not the window exists.
//
// The setters decide whether a parameter is changed and valid; the page
// tests nothing but the checks of its data exchange.
#pragma once

#include "pallast/pages/MptpHeldValues.h"
#include "pallast/pages/MptpPageSpec.h"

#include <cstdint>

// The page window, while it exists.
class IMptpPageControls {
public:
    virtual ~IMptpPageControls() = default;
    // The data exchange: controls into held values when saving (false when
    // a value was refused; the refusal was shown), held values into the
    // controls otherwise.
    virtual bool Exchange(bool save) = 0;
    // Selects the entry at that position; none when there is no such entry.
    virtual void Select(int combo, std::int32_t value) = 0;
    // The value of the selected entry; -1 when none is selected.
    virtual std::int32_t Selected(int combo) const = 0;
};

class CMptpPageModel {
public:
    explicit CMptpPageModel(const MptpPageSpec& spec) : m_spec(spec), m_held(spec) {}

    void Load(const CMptpBenefonInfo& info, IMptpPageControls* window);
    void Store(CMptpBenefonInfo& info, IMptpPageControls* window);

    const MptpPageSpec& Spec() const { return m_spec; }
    CMptpHeldValues& Held() { return m_held; }
    const CMptpHeldValues& Held() const { return m_held; }

private:
    const MptpPageSpec& m_spec;
    CMptpHeldValues m_held;
};
