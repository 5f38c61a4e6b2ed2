// How a settings page of the phone tool is described, as data.
//
// Every page edits a fixed part of one phone's parameter set. A page is a
// table of controls (kind, label, enclosing box, place in the box, the
// check the data exchange makes, how the box takes typing, combo entries),
// a table of boxes, and two lists of bindings: the combo boxes with the
// parameter or field behind each, and the setter calls of the held values,
// in the order in which the page writes them back. The window-free page
// model (MptpPageModel.h) and the Qt page (MptpSettingsPage.h) both work
// from this description, so a page class adds nothing but its own events.
//
// Invariants:
// - A combo box's entries are followed by the blank entry ("  "), whose
//   value (its position) is the default of the parameter behind the box;
//   every entry's value is its position.
// - Controls are listed in data-exchange order: the first failing check
//   stops the exchange there.
// - Boxes are listed parents first; box 0 is the page itself.
// - A combo box without the blank entry (the digital pins page) has only
//   its entries; its held selection starts at the control's initial value.
#pragma once

#include "pallast/parameters/MptpBenefonInfo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CMptpHeldValues;

// The kind of a control, which also decides its held value: a whole number
// (number, check, combo selection), a text, a decimal number, or a
// date-time (date, time). A label is static text: no held value, not
// exchanged.
enum class EMptpControl : std::uint8_t { number, text, check, date, time, combo, decimal, label };

// What the data exchange checks when it reads an edit box.
struct MptpCheck {
    enum class Kind : std::uint8_t { none, length, range, decimalRange };
    Kind kind = Kind::none;
    std::int32_t min = 0;
    std::int32_t max = 0;
    double least = 0.0;  // decimalRange
    double most = 0.0;

    static constexpr MptpCheck None() { return {}; }
    static constexpr MptpCheck Length(std::int32_t most) { return {Kind::length, 0, most}; }
    static constexpr MptpCheck Range(std::int32_t least, std::int32_t most) { return {Kind::range, least, most}; }
    static constexpr MptpCheck DecimalRange(double least, double most)
    {
        return {Kind::decimalRange, 0, 0, least, most};
    }
};

// How an edit box takes typing.
enum class EMptpEdit : std::uint8_t {
    plain,
    digits,  // digits only
    phone,   // a phone number: the phone characters, at most 20
    secret,  // digits only, shown masked
    spin,    // a plain box with an up-down control beside it
    readOnly,
    disabled,  // shown greyed whatever the page's boxes say
    voltage,   // a decimal number without sign, two whole digits and one decimal
};

// Where a control or box sits in its box's grid; a column holds a label
// and a control.
struct MptpPlace {
    int line = 0;
    int column = 0;
    int span = 1;   // columns taken
    int lines = 1;  // lines taken
};

struct MptpControlSpec {
    int id;
    EMptpControl kind;
    std::string label;
    int box;
    MptpPlace place;
    MptpCheck check{};
    EMptpEdit edit = EMptpEdit::plain;
    int maxCharacters = 0;             // what an edit box takes; 0: no limit
    std::vector<std::string> entries;  // a combo box's entries before the blank one
    std::int32_t spinMin = 0;          // the up-down control's range (EMptpEdit::spin)
    std::int32_t spinMax = 0;
    std::string unit{};                // a label to the right of the control ("ms", "V")
    bool blank = true;                 // a combo box ends with the blank entry
    std::int32_t initial = 0;          // the held number before any fill (not for a blank-ended combo)
    std::string initialText{};         // the held text before any fill
    int characters = 0;                // an edit box's width in digits, a combo box's in characters; 0: default
};

struct MptpBoxSpec {
    int id;
    std::string caption;
    int parent;  // 0: the page
    MptpPlace place;
    bool marker = false;  // no caption and no frame: it only marks an area
    // The box marks an area of its parent's grid, over controls that lie in
    // that grid (rows that run across several boxes keep one line).
    bool overlay = false;
};

// One setter call of the page: load copies the parameter (or fields) into
// held values, store sets the held values back.
struct MptpBinding {
    std::function<void(const CMptpBenefonInfo&, CMptpHeldValues&)> load;
    std::function<void(CMptpBenefonInfo&, const CMptpHeldValues&)> store;
};

// A combo box and the parameter or field behind it.
struct MptpChoiceBinding {
    int combo;
    std::function<std::int32_t(const CMptpBenefonInfo&)> get;
    std::function<void(CMptpBenefonInfo&, std::int32_t)> set;
};

struct MptpPageSpec {
    std::string_view caption;  // as MptpPage gives it
    int resource;
    int pageBox;  // the box that encloses the whole page
    std::vector<MptpBoxSpec> boxes;
    std::vector<MptpControlSpec> controls;
    std::vector<MptpChoiceBinding> choices;  // in store order
    std::vector<MptpBinding> values;         // in store order
    // The combo boxes' values are held like the other values (the digital
    // pins page's row copies): read from the boxes at every exchange with
    // the window, and always written back by the value bindings.
    bool heldSelections = false;
    std::string pageBoxCaption{};  // a visible box enclosing the page; empty: hidden

    const MptpControlSpec* Control(int id) const;
    // The value of a combo box's blank entry.
    static std::int32_t BlankValue(const MptpControlSpec& combo)
    {
        return static_cast<std::int32_t>(combo.entries.size());
    }
    // The held selection before any fill.
    static std::int32_t InitialSelection(const MptpControlSpec& combo)
    {
        return combo.blank ? BlankValue(combo) : combo.initial;
    }
};

inline constexpr std::string_view kMptpBlankEntry = "  ";

// Short forms for the control tables of the pages.
namespace MptpSpec {

// What a phone-number box takes while typing.
inline constexpr int kPhoneCharacters = 20;

inline MptpControlSpec Make(int id, EMptpControl kind, std::string label, int box, MptpPlace place, MptpCheck check = {},
                            EMptpEdit edit = EMptpEdit::plain, int maxCharacters = 0)
{
    MptpControlSpec control{id, kind, std::move(label), box, place, check, edit, maxCharacters, {}};
    return control;
}
inline MptpControlSpec Combo(int id, std::string label, int box, MptpPlace place, std::vector<std::string> entries)
{
    MptpControlSpec control = Make(id, EMptpControl::combo, std::move(label), box, place);
    control.entries = std::move(entries);
    return control;
}
inline MptpControlSpec Check(int id, std::string label, int box, MptpPlace place)
{
    return Make(id, EMptpControl::check, std::move(label), box, place);
}
inline MptpControlSpec Number(int id, std::string label, int box, MptpPlace place, MptpCheck check = {},
                              EMptpEdit edit = EMptpEdit::plain)
{
    return Make(id, EMptpControl::number, std::move(label), box, place, check, edit);
}
inline MptpControlSpec Text(int id, std::string label, int box, MptpPlace place, MptpCheck check = {},
                            EMptpEdit edit = EMptpEdit::plain, int maxCharacters = 0)
{
    return Make(id, EMptpControl::text, std::move(label), box, place, check, edit, maxCharacters);
}
inline MptpControlSpec Phone(int id, std::string label, int box, MptpPlace place, MptpCheck check = {})
{
    return Make(id, EMptpControl::text, std::move(label), box, place, check, EMptpEdit::phone, kPhoneCharacters);
}
inline MptpControlSpec Decimal(int id, std::string label, int box, MptpPlace place, MptpCheck check = {})
{
    return Make(id, EMptpControl::decimal, std::move(label), box, place, check, EMptpEdit::voltage);
}
// Static text; labels have no id of their own (0).
inline MptpControlSpec Label(std::string text, int box, MptpPlace place)
{
    return Make(0, EMptpControl::label, std::move(text), box, place);
}
inline MptpControlSpec Wide(MptpControlSpec control, int characters)
{
    control.characters = characters;
    return control;
}
inline MptpControlSpec WithUnit(MptpControlSpec control, std::string unit)
{
    control.unit = std::move(unit);
    return control;
}
inline MptpControlSpec Date(int id, std::string label, int box, MptpPlace place)
{
    return Make(id, EMptpControl::date, std::move(label), box, place);
}
inline MptpControlSpec Time(int id, std::string label, int box, MptpPlace place)
{
    return Make(id, EMptpControl::time, std::move(label), box, place);
}

}  // namespace MptpSpec

// The parameter of a set as a generic accessor, for const and non-const
// sets alike: MPTP_PARAMETER(m_Feature0061), MPTP_PARAMETER(m_Feature0050[n]).
#define MPTP_PARAMETER(member) [=](auto& info) -> auto& { return info.member; }
