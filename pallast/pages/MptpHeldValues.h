// The values a settings page holds while no control shows them: one per
// edit box, check box and date-time picker, and one selection per combo
// box, keyed by control id.
//
// Take reads the text of an edit box into its held value with the check of
// the page's description, as the dialog framework's data exchange does:
// - a whole-number box refuses a text that is not a whole number (its held
//   value stays) with "Please enter an integer."; a decimal box one that is
//   not a number with "Please enter a number.";
// - a value outside its range, or a text longer than its length, is taken
//   and then refused with the framework's message for that check.
// A refused value is reported to the caller, which stops the exchange.
//
// Invariants: every control of the description has a held value of its
// kind from construction on (numbers, checks and texts their initial
// value, decimals 0, date-times the zero date, selections at their blank
// entry or initial value; labels none); asking for a control
// that is not there, or for the wrong kind, throws std::logic_error.
#pragma once

#include "pallast/pages/MptpPageSpec.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

class CMptpHeldValues {
public:
    explicit CMptpHeldValues(const MptpPageSpec& spec);

    std::int32_t Int(int control) const;  // numbers, check boxes, selections
    const std::string& Text(int control) const;
    const COleDateTime& Date(int control) const;
    double Decimal(int control) const;

    void SetInt(int control, std::int32_t value);
    void SetText(int control, const std::string& text);
    void SetDate(int control, const COleDateTime& value);
    void SetDecimal(int control, double value);

    // The text of an edit box into its held value; the refusal's message,
    // or nothing when the value passed its check.
    std::optional<std::string> Take(const MptpControlSpec& control, const std::string& text);
    // What an edit box shows of its held value.
    std::string TextOf(const MptpControlSpec& control) const;

    // The framework's messages.
    static std::string NotANumberMessage();
    static std::string RangeMessage(std::int32_t min, std::int32_t max);
    static std::string NotADecimalMessage();
    static std::string DecimalRangeMessage(double least, double most);
    static std::string LengthMessage(std::int32_t max);

private:
    using Held = std::variant<std::int32_t, std::string, COleDateTime, double>;
    template <class T>
    const T& Get(int control) const;
    template <class T>
    void Put(int control, T value);

    std::map<int, Held> m_values;
};

// A whole number as the data exchange reads one: blanks around an optional
// sign and digits, within 32 bits.
std::optional<std::int32_t> MptpParseWholeNumber(const std::string& text);
// A decimal number as the data exchange reads one: blanks around an
// optional sign, digits and a decimal point; finite.
std::optional<double> MptpParseDecimal(const std::string& text);
// A decimal number as the data exchange shows one: up to 15 significant
// digits, no trailing zeros ("2.5", "10").
std::string MptpFormatDecimal(double value);
