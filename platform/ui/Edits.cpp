/*
 * Puts each box's rule, its Check method, behind QLineEdit's validator, so typing and pasting are
 * tested on the whole resulting text. RuleValidator translates the verdict, and a refused text is
 * not taken over by the box. Length limits are left to QLineEdit's maximum length. Changing a rule
 * does not check the text already in the box again; only later edits or TrySetText meet the new
 * rule.
 */
#include "platform/ui/Edits.h"

#include "platform/ui/QtText.h"

#include <QValidator>

#include <algorithm>

namespace platform::ui {

namespace {

constexpr int kNoLimit = 32767;  // QLineEdit's own maximum length

// Is a child of the box it points to, so the pointer stays valid for as long as the validator
// exists.
class RuleValidator : public QValidator {
public:
    explicit RuleValidator(CRuleEdit* edit) : QValidator(edit), m_edit(edit) {}

    // The input and cursor are passed on by reference, so what Check inserts into them reaches the
    // line edit.
    State validate(QString& input, int& pos) const override
    {
        switch (m_edit->Check(input, pos)) {
        case CRuleEdit::Verdict::Complete:
            return Acceptable;
        case CRuleEdit::Verdict::Partial:
            return Intermediate;
        default:
            return Invalid;
        }
    }

private:
    CRuleEdit* m_edit;
};

// An empty text passes whatever the predicate, so a box with a character rule can always be
// emptied.
template <typename Predicate>
bool AllOf(const QString& text, Predicate predicate)
{
    for (const QChar c : text) {
        if (!predicate(c)) {
            return false;
        }
    }
    return true;
}

bool IsMaskPlaceholder(QChar c)
{
    return c == u'#' || c == u'?' || c == u'A' || c == u'&';
}

bool FitsPlaceholder(QChar placeholder, QChar c)
{
    switch (placeholder.unicode()) {
    case u'#':
        return c.isDigit();
    case u'?':
        return c.isLetter();
    case u'A':
        return c.isLetterOrNumber();
    default:
        return !c.isNull();
    }
}

}  // namespace

CRuleEdit::CRuleEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new RuleValidator(this));
}

std::string CRuleEdit::GetText() const
{
    return FromQt(text());
}

void CRuleEdit::SetText(const std::string& text)
{
    setText(ToQt(text));
}

bool CRuleEdit::TrySetText(const std::string& text)
{
    QString candidate = ToQt(text);
    int pos = static_cast<int>(candidate.size());
    // The length is compared after Check, which may have added mask literals to the candidate.
    // Without this test setText would cut a long text short instead of refusing it.
    if (Check(candidate, pos) == Verdict::Refused || candidate.size() > maxLength()) {
        return false;
    }
    setText(candidate);
    return true;
}

void CRuleEdit::SetLengthLimit(int maxCharacters)
{
    setMaxLength(maxCharacters > 0 ? maxCharacters : kNoLimit);
}

CStrictEdit::CStrictEdit(QWidget* parent) : CRuleEdit(parent) {}

void CStrictEdit::SetMaxCharacters(int maxCharacters)
{
    SetLengthLimit(maxCharacters);
}

void CStrictEdit::SetValid(const std::string& characters)
{
    m_mode = Mode::List;
    m_valid = ToQt(characters);
}

// The bounds are compared as Unicode characters, both included: 'a' to 'f' takes "face" and
// refuses "fog". If first lies above last, only the empty text fits.
void CStrictEdit::SetValid(char first, char last)
{
    m_mode = Mode::Range;
    m_first = ToQt(std::string(1, first)).front();
    m_last = ToQt(std::string(1, last)).front();
}

CRuleEdit::Verdict CStrictEdit::Check(QString& text, int&) const
{
    bool fits = true;
    switch (m_mode) {
    case Mode::Any:
        break;
    case Mode::List:
        fits = AllOf(text, [&](QChar c) { return m_valid.contains(c); });
        break;
    case Mode::Range:
        fits = AllOf(text, [&](QChar c) { return c >= m_first && c <= m_last; });
        break;
    }
    return fits ? Verdict::Complete : Verdict::Refused;
}

CGorvAlphanumericEdit::CGorvAlphanumericEdit(int maxCharacters, const std::string& refused, QWidget* parent)
    : CRuleEdit(parent), m_refused(ToQt(refused))
{
    SetLengthLimit(maxCharacters);
}

void CGorvAlphanumericEdit::SetMaxCharacters(int maxCharacters)
{
    SetLengthLimit(maxCharacters);
}

CRuleEdit::Verdict CGorvAlphanumericEdit::Check(QString& text, int&) const
{
    static const QString phone = QString::fromLatin1(CValidatingAlphanumericEdit::kPhoneCharacters);
    // In phone mode the refused list is not consulted at all; it applies again once the mode is
    // switched off.
    const bool fits = m_phoneOnly ? AllOf(text, [](QChar c) { return phone.contains(c); })
                                  : AllOf(text, [&](QChar c) { return !m_refused.contains(c); });
    return fits ? Verdict::Complete : Verdict::Refused;
}

void CValidatingAlphanumericEdit::SetPhoneCharacters(bool phoneOnly)
{
    m_phoneOnly = phoneOnly;
}

CGorvNumericEdit::CGorvNumericEdit(int wholeDigits, int decimalPlaces, QWidget* parent)
    : CRuleEdit(parent), m_wholeDigits(wholeDigits), m_decimalPlaces(decimalPlaces)
{
}

void CGorvNumericEdit::AllowNegative(bool allow)
{
    m_negative = allow;
}

// Without a point, find gives npos, the whole mask counts as whole digits and there are no
// decimals. "##.#" gives 2 and 1, "#####" gives 5 and 0. Characters other than '#' and the first
// point do not count.
void CGorvNumericEdit::SetMask(const std::string& mask)
{
    const auto point = mask.find('.');
    const std::string whole = mask.substr(0, point);
    const std::string decimals = point == std::string::npos ? std::string() : mask.substr(point + 1);
    m_wholeDigits = static_cast<int>(std::count(whole.begin(), whole.end(), '#'));
    m_decimalPlaces = static_cast<int>(std::count(decimals.begin(), decimals.end(), '#'));
}

// Reads an optional minus, whole digits, then an optional point with decimals, and answers
// Complete or Refused, never Partial. With 2 whole digits and 1 decimal, "-12.3" and "12." pass,
// while "123" and "12.34" are refused.
CRuleEdit::Verdict CGorvNumericEdit::Check(QString& text, int&) const
{
    qsizetype at = 0;
    if (m_negative && text.startsWith(u'-')) {
        at = 1;
    }
    int whole = 0;
    while (at < text.size() && text[at].isDigit()) {
        ++whole;
        ++at;
    }
    if (whole > m_wholeDigits) {
        return Verdict::Refused;
    }
    if (at == text.size()) {
        return Verdict::Complete;
    }
    // With no decimal places the point itself is refused, not just the digits after it.
    if (text[at] != u'.' || m_decimalPlaces == 0) {
        return Verdict::Refused;
    }
    ++at;
    int decimals = 0;
    while (at < text.size() && text[at].isDigit()) {
        ++decimals;
        ++at;
    }
    return at == text.size() && decimals <= m_decimalPlaces ? Verdict::Complete : Verdict::Refused;
}

CGorvMaskedEdit::CGorvMaskedEdit(const std::string& mask, QWidget* parent) : CRuleEdit(parent)
{
    SetMask(mask);
}

void CGorvMaskedEdit::SetMask(const std::string& mask)
{
    m_mask = ToQt(mask);
    // An empty mask gives length 0, which SetLengthLimit turns into no limit, in step with Check
    // accepting everything then.
    SetLengthLimit(static_cast<int>(m_mask.size()));
}

// Rebuilds the text along the mask, one slot per character. With mask "##/##", typing 3 after "12"
// gives "123" with the cursor at 3; the 3 does not match the slash, so the slash is put in first,
// and the result is "12/3" with the cursor at 4. The text is written back only when every
// character fitted, so a refusal leaves it unchanged.
CRuleEdit::Verdict CGorvMaskedEdit::Check(QString& text, int& pos) const
{
    if (m_mask.isEmpty()) {
        return Verdict::Complete;
    }
    QString result;
    qsizetype slot = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Literals the user did not type are put in for them.
        while (slot < m_mask.size() && !IsMaskPlaceholder(m_mask[slot]) && c != m_mask[slot]) {
            result += m_mask[slot++];
            if (i < pos) {
                ++pos;
            }
        }
        // The mask is used up while characters remain, so the text is too long.
        if (slot >= m_mask.size()) {
            return Verdict::Refused;
        }
        const QChar wanted = m_mask[slot];
        if (IsMaskPlaceholder(wanted) ? !FitsPlaceholder(wanted, c) : c != wanted) {
            return Verdict::Refused;
        }
        result += c;
        ++slot;
    }
    text = result;
    pos = std::min<int>(pos, static_cast<int>(text.size()));
    // Literals are added only ahead of a typed character, so those ending the mask must be typed:
    // with "(##)", "12" becomes "(12" and stays Partial.
    return text.size() == m_mask.size() ? Verdict::Complete : Verdict::Partial;
}

}  // namespace platform::ui
