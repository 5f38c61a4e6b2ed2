/*
 * Fills message templates, shows finished text in an OK box, and picks between a one-day and a
 * two-day wording. OnOrBetween collects its arguments in template order and hands them to
 * FormatText; nothing here keeps state between calls.
 */
#include "drevant/extraction/runner/ReportTexts.h"

#include "platform/dispatch/UserServices.h"

namespace drevant {

namespace {
constexpr const char* kErrorCaption = "Error";
}

std::string FormatText(const std::string& format, const std::vector<std::string>& arguments)
{
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            const char field = format[i + 1];
            if (field == '%') {
                text += '%';
                ++i;
                continue;
            }
            // A %s or %d with no argument left falls through and stays as typed. Inserted text is
            // not scanned again, so a '%' in a path comes out unchanged.
            if ((field == 's' || field == 'd') && next < arguments.size()) {
                text += arguments[next++];
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

void ShowReportMessage(const std::string& caption, const std::string& text)
{
    const platform::MessageIcon icon =
        caption == kErrorCaption ? platform::MessageIcon::Error : platform::MessageIcon::Information;
    platform::UserServices().MessageBox(caption, text, icon, platform::MessageButtons::Ok);
}

std::string OnOrBetween(const char* onFormat, const char* betweenFormat, const std::string* subject,
                        const COleDateTime& from, const COleDateTime& to)
{
    std::vector<std::string> arguments;
    if (subject != nullptr) {
        arguments.push_back(*subject);
    }
    arguments.push_back(from.Format(kMessageDateFormat));
    // The status is compared too, so dates of equal value but different status get the between
    // wording with both dates.
    const bool sameDay = from == to && from.GetStatus() == to.GetStatus();
    if (!sameDay) {
        arguments.push_back(to.Format(kMessageDateFormat));
    }
    return FormatText(sameDay ? onFormat : betweenFormat, arguments);
}

}  // namespace drevant
