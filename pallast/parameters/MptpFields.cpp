/*
 * Stores a text, number or date first and judges it afterwards, so a refused value stays held with
 * its valid flag false; the schema check runs before a load reads its first field.
 */
#include "pallast/parameters/MptpFields.h"

namespace MptpField {

bool SetText(std::string& field, bool& valid, bool& changed, const std::string& text, bool required)
{
    Set(field, changed, text);
    valid = MptpText::IsSendable(field) && !(required && field.empty());
    return valid;
}

bool SetNumber(std::string& field, bool& valid, bool& changed, const std::string& text)
{
    Set(field, changed, text);
    if (field.empty()) {
        // Giving an empty text while "+" is held marks a change too, since Set has already
        // replaced "+" by the empty text.
        field = std::string(MptpText::kAbsentNumber);
        changed = true;
    }
    valid = MptpText::IsSendable(field);
    return valid;
}

void SetDateTime(COleDateTime& field, bool& changed, const COleDateTime& value)
{
    // The status counts as well, because a null or invalid date can carry the same DATE as a valid
    // one.
    if (field.GetStatus() == value.GetStatus() && static_cast<DATE>(field) == static_cast<DATE>(value)) return;
    field = value;
    changed = true;
}

}  // namespace MptpField

namespace MptpStore {

void RequireSchema(CArchive& ar)
{
    if (ar.GetObjectSchema() != kSchema) throw CArchiveException(CArchiveException::badSchema);
}

}  // namespace MptpStore
