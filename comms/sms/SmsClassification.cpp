// Classification of a received SMS: the alarm rule first (a text with both
// NMEA markers of a STEPP alarm), then the first four characters of the
// text against the response codes in a fixed order; a text that matches
// nothing is unclassified, or nothing when unclassified SMS are not wanted.
// Classification looks at nothing else, so it never fails on a malformed
// text; each response class reads its own fields later.
#include "comms/sms/BenefonOrders.h"
#include "comms/sms/InCabSms.h"
#include "comms/sms/SmsResponses.h"
#include "comms/sms/SnippetSms.h"

namespace {

constexpr std::size_t kCodeLength = 4;

template <class T>
std::unique_ptr<CRemoteResponseSMS> Make(const CSmsDeliverPDU* received)
{
    return std::make_unique<T>(received);
}

struct SResponseCode {
    const std::string& code;
    std::unique_ptr<CRemoteResponseSMS> (*make)(const CSmsDeliverPDU*);
};

// In the order the codes are tried.
const SResponseCode* ResponseCodes(std::size_t& count)
{
    static const SResponseCode s_codes[] = {
        {CBenefonLocationResponseSMS::s_strResponseCode, &Make<CBenefonLocationResponseSMS>},
        {CBenefonNetworkReportResponseSMS::s_strResponseCode, &Make<CBenefonNetworkReportResponseSMS>},
        {CBenefonPositionRefreshResponseSMS::s_strResponseCode, &Make<CBenefonPositionRefreshResponseSMS>},
        {CBenefonStatusMessageSMS::s_strResponseCode, &Make<CBenefonStatusMessageSMS>},
        {CBenefonEasyTrackingResponseSMS::s_strResponseCode, &Make<CBenefonEasyTrackingResponseSMS>},
        {CBenefonComplexTrackingResponseSMS::s_strResponseCode, &Make<CBenefonComplexTrackingResponseSMS>},
        {CBenefonRealTrackingResponseSMS::s_strResponseCode, &Make<CBenefonRealTrackingResponseSMS>},
        {CBenefonEmergencyResponseSMS::s_strResponseCode, &Make<CBenefonEmergencyResponseSMS>},
        {CBenefonEmergencyWithNetworkResponseSMS::s_strResponseCode,
         &Make<CBenefonEmergencyWithNetworkResponseSMS>},
        {CInCabCannedIncomingSMS::s_strResponseCode, &Make<CInCabCannedIncomingSMS>},
        {CSnippetContainerSMS::s_strResponseCode, &Make<CSnippetContainerSMS>},
        {CTolvinWhereRequestSMS::s_strResponseCode, &Make<CTolvinWhereRequestSMS>},
    };
    count = std::size(s_codes);
    return s_codes;
}

}  // namespace

std::unique_ptr<CRemoteResponseSMS> CSmsDeliverPDU::CreateResponseSMS(bool allowUnclassified) const
{
    const std::string text = GetDecodedAsText();
    if (CFalcomSteppAlarmSMS::RecogniseFromSMSText(text)) {
        return Make<CFalcomSteppAlarmSMS>(this);
    }
    if (text.size() >= kCodeLength) {
        std::size_t count = 0;
        const SResponseCode* codes = ResponseCodes(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (text.compare(0, kCodeLength, codes[i].code) == 0) {
                return codes[i].make(this);
            }
        }
    }
    return allowUnclassified ? Make<CUnclassifiedTextSMS>(this) : nullptr;
}
