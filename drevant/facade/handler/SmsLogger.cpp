/*
 * Takes one SMS at a time through a flood check, the history and, if the check reports a flood, an
 * automatic warning SMS. WatchForFlood also answers reply requests and feeds the facade's
 * watchdog, which holds the count between calls. The warning goes out last, so the SMS that
 * completed the flood has been through the history step by then.
 */
#include "drevant/facade/handler/SmsLogger.h"

#include "comms/sms/InCabSms.h"
#include "comms/sms/SmsPayloads.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/events/OrbelEventManager.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/log/Log.h"

#include <cstdio>
#include <memory>

namespace drevant {

void CSmsLogger::OnLogSms(const CSmsTextMessage& sms)
{
    std::string warning;
    const bool flood = WatchForFlood(sms, warning);
    LogInHistory(sms);
    if (flood) {
        SendToSupport(warning);
    }
}

bool CSmsLogger::WatchForFlood(const CSmsTextMessage& sms, std::string& warning)
{
    const auto* received = dynamic_cast<const CSmsDeliverPDU*>(&sms);
    if (received == nullptr) {
        return false;  // sent SMS only go to the history
    }
    // Comes before the counting test, so an SMS that does not count towards a flood is still
    // answered.
    if (received->IsRequiredReplySMS()) {
        m_facade.ReplyToThatSMS(*received);
    }
    const bool showUnclassified = m_facade.ShowsUnclassifiedTraceableSms();
    const bool counts = received->GetCallerId().empty() || (!received->GetIsClassified() && !showUnclassified);
    if (!counts) {
        return false;
    }
    CHazardWatchDog& watchdog = m_facade.GetSmsWatchDog();
    // The watchdog is given the SMS's submit time, not the time it is handled here.
    if (watchdog.HeyItHappend(received->GetSubmitTimeStamp()) != CHazardWatchDog::eHazardPresent) {
        return false;
    }
    int count = 0, minutes = 0;
    watchdog.GetRules(count, minutes);
    // The count in the text is the rule's, while the span is measured: 50 SMS in 12 minutes reads
    // "50 SMS received within 12 minutes! (Setup was 50 msg within 30 min)".
    const int span = static_cast<int>(watchdog.GetLastHazardPeriodInMinutes());
    char text[160];
    std::snprintf(text, sizeof text, "SmsWatchdog: %d SMS received within %d minutes! (Setup was %d msg within %d min)",
                  count, span, count, minutes);
    warning = text;
    NOrbelEventManager::NotifyIncomingSneakySmsHazardWarning(count, span, minutes);
    CLog::AddToLog(CLog::Warning, "%s", warning.c_str());
    return true;
}

void CSmsLogger::LogInHistory(const CSmsTextMessage& sms)
{
    CSmsHistory* history = m_facade.GetSmsHistory();
    if (history == nullptr) {
        return;
    }
    CSmsTextMessage* logged = nullptr;
    int index = -1;
    if (history->LogInHistory(sms.Clone(), logged, index) && logged != nullptr) {
        // The window gets a clone of its own, so the message does not depend on how long the
        // history keeps its entry.
        m_facade.SendWindowsMessage(platform::MakeMessage<platform::WM_APP_NEW_SMS>(
            std::shared_ptr<const CSmsTextMessage>(logged->Clone())));
    }
}

void CSmsLogger::SendToSupport(const std::string& warning)
{
    const std::string number = m_facade.GetSupportSmsNumber();
    if (number.empty()) {
        CLog::AddToLog(CLog::Info, "No support SMS number is set: no automatic SMS was sent");
        return;
    }
    std::unique_ptr<CSmsSubmitPDU> sms = std::make_unique<CUnclassifiedOutgoingSMS>(number, kSupportRecipient, warning);
    if (m_facade.SendSMS(sms)) {
        CLog::AddToLog(CLog::Info, "Automatic SMS has been sent to Technical Support (%s)", number.c_str());
    } else {
        CLog::AddToLog(CLog::Warning, "The automatic SMS to Technical Support (%s) was not queued: the SMS queue is full",
                       number.c_str());
    }
}

}  // namespace drevant
