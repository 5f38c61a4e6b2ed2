/*
 * Holds a page's values in one map from control id to a variant, and converts between those values
 * and the text of edit boxes. The constructor creates the entries and thereby fixes the kind of
 * each; the getters go through Get and the setters through Put, which both insist on that kind.
 * Take parses a text, stores the result and only then applies the check, while TextOf goes the
 * other way. The lookup of a control in its page description is defined here as well.
 */
#include "pallast/pages/MptpHeldValues.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

// Only space and tab count as blanks, so a text with a line break in it is refused as a number.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Trims the blanks and checks the characters itself before converting: " -12 " gives -12, while
// "", "+", "1 2" and "12a" give nothing.
std::optional<std::int32_t> MptpParseWholeNumber(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    std::size_t digits = begin;
    if (digits < end && (text[digits] == '-' || text[digits] == '+')) ++digits;
    if (digits == end) return std::nullopt;
    // strtoll stops quietly at the first character it cannot use and would read "12a" as 12, so
    // each character is checked first.
    for (std::size_t i = digits; i < end; ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const std::string number = text.substr(begin, end - begin);
    // strtoll reports overflow through errno but never clears it, so an error left by an earlier
    // call would make a good number look bad.
    errno = 0;
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    // Two overflows are caught here: 2147483648 fits a long long but not 32 bits, and a number too
    // long even for long long sets errno.
    if (errno != 0 || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<double> MptpParseDecimal(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    std::size_t at = begin;
    if (at < end && (text[at] == '-' || text[at] == '+')) ++at;
    bool digits = false;
    bool point = false;
    // Digits and at most one point are let through, so "1.2.3" and "1e5" are refused, although
    // from_chars alone would accept the exponent.
    for (std::size_t i = at; i < end; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    // Refuses an empty text, a lone sign and a lone point; ".5" and "5." have a digit and go on.
    if (!digits) return std::nullopt;
    // from_chars takes no '+' and reads '.' whatever the locale says.
    const std::string number = text.substr(at, end - at);
    double value = 0.0;
    const auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || last != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    // The sign was left out of the converted text, so a minus is applied here. The index is valid
    // because at least one digit was found.
    return text[begin] == '-' ? -value : value;
}

std::string MptpFormatDecimal(double value)
{
    // Ample room: the longest finite result has 22 characters, made of sign, 15 digits, point and
    // an exponent such as e-308.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

CMptpHeldValues::CMptpHeldValues(const MptpPageSpec& spec)
{
    for (const MptpControlSpec& control : spec.controls) {
        switch (control.kind) {
        case EMptpControl::number:
        case EMptpControl::check:
            m_values[control.id] = control.initial;
            break;
        case EMptpControl::combo:
            m_values[control.id] = MptpPageSpec::InitialSelection(control);
            break;
        case EMptpControl::text:
            m_values[control.id] = control.initialText;
            break;
        case EMptpControl::decimal:
            // The literal must be a double. A plain 0 would select the integer alternative of the
            // variant, and every later Decimal call for this control would throw.
            m_values[control.id] = 0.0;
            break;
        case EMptpControl::label:
            break;
        case EMptpControl::date:
        case EMptpControl::time:
            m_values[control.id] = COleDateTime();
            break;
        }
    }
}

template <class T>
const T& CMptpHeldValues::Get(int control) const
{
    const auto found = m_values.find(control);
    // The kind is tested together with the presence, so a wrong id and a wrong accessor end in the
    // same std::logic_error, which names the control.
    if (found == m_values.end() || !std::holds_alternative<T>(found->second))
        throw std::logic_error("no held value of that kind for control " + std::to_string(control));
    return std::get<T>(found->second);
}

template <class T>
void CMptpHeldValues::Put(int control, T value)
{
    Get<T>(control);  // the control and its kind must be known
    m_values[control] = std::move(value);
}

std::int32_t CMptpHeldValues::Int(int control) const { return Get<std::int32_t>(control); }
// The reference points into the map, so a later SetText for the same control changes the text seen
// through it.
const std::string& CMptpHeldValues::Text(int control) const { return Get<std::string>(control); }
const COleDateTime& CMptpHeldValues::Date(int control) const { return Get<COleDateTime>(control); }
double CMptpHeldValues::Decimal(int control) const { return Get<double>(control); }
void CMptpHeldValues::SetDecimal(int control, double value) { Put(control, value); }
void CMptpHeldValues::SetInt(int control, std::int32_t value) { Put(control, value); }
void CMptpHeldValues::SetText(int control, const std::string& text) { Put(control, text); }
void CMptpHeldValues::SetDate(int control, const COleDateTime& value) { Put(control, value); }

std::string CMptpHeldValues::NotANumberMessage() { return "Please enter an integer."; }

std::string CMptpHeldValues::RangeMessage(std::int32_t min, std::int32_t max)
{
    return "Please enter an integer between " + std::to_string(min) + " and " + std::to_string(max) + ".";
}

std::string CMptpHeldValues::NotADecimalMessage() { return "Please enter a number."; }

std::string CMptpHeldValues::DecimalRangeMessage(double least, double most)
{
    return "Please enter a number between " + MptpFormatDecimal(least) + " and " + MptpFormatDecimal(most) + ".";
}

std::string CMptpHeldValues::LengthMessage(std::int32_t max)
{
    return "Please enter no more than " + std::to_string(max) + " characters.";
}

// Kinds other than number and decimal are treated as text. Calling this for a check box, combo,
// date or label therefore throws in SetText, since none of them holds a string.
std::optional<std::string> CMptpHeldValues::Take(const MptpControlSpec& control, const std::string& text)
{
    if (control.kind == EMptpControl::number) {
        const std::optional<std::int32_t> number = MptpParseWholeNumber(text);
        if (!number) return NotANumberMessage();
        // Stored before the range check, so an out-of-range number stays held even though the
        // caller gets a message. With a range of 0 to 4096, 4096 passes, and 4097 is held and
        // refused.
        SetInt(control.id, *number);
        if (control.check.kind == MptpCheck::Kind::range && (*number < control.check.min || *number > control.check.max))
            return RangeMessage(control.check.min, control.check.max);
        return std::nullopt;
    }
    if (control.kind == EMptpControl::decimal) {
        const std::optional<double> number = MptpParseDecimal(text);
        if (!number) return NotADecimalMessage();
        SetDecimal(control.id, *number);
        if (control.check.kind == MptpCheck::Kind::decimalRange &&
            (*number < control.check.least || *number > control.check.most))
            return DecimalRangeMessage(control.check.least, control.check.most);
        return std::nullopt;
    }
    SetText(control.id, text);
    // Counts the bytes of the untrimmed text, blanks included; a text exactly at the limit passes.
    if (control.check.kind == MptpCheck::Kind::length && static_cast<std::int64_t>(text.size()) > control.check.max)
        return LengthMessage(control.check.max);
    return std::nullopt;
}

std::string CMptpHeldValues::TextOf(const MptpControlSpec& control) const
{
    if (control.kind == EMptpControl::number) return std::to_string(Int(control.id));
    if (control.kind == EMptpControl::decimal) return MptpFormatDecimal(Decimal(control.id));
    return Text(control.id);
}

// Labels are skipped, so a label's id gives null unless another control shares it. The pointer
// refers into the description's own list and lasts only as long as that list is unchanged.
const MptpControlSpec* MptpPageSpec::Control(int id) const
{
    for (const MptpControlSpec& control : controls)
        if (control.id == id && control.kind != EMptpControl::label) return &control;
    return nullptr;
}
