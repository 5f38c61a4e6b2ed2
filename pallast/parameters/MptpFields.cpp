#include "pallast/parameters/MptpFields.h"

#include <cstdarg>
#include <cstdio>

namespace MptpText {

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

}  // namespace MptpText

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
        field = MptpText::kAbsentNumber;
        changed = true;
    }
    valid = MptpText::IsSendable(field);
    return valid;
}

void SetDateTime(COleDateTime& field, bool& changed, const COleDateTime& value)
{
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
