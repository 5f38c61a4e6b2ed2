/*
 * Passes ownership of an SMS between the sender, a queue entry and the shared queue. SendSMS wraps
 * the SMS in an entry and hands it to Requeue; when that fails the entry is back in its pointer,
 * and the SMS is taken out of it again for the caller.
 */
#include "drevant/engine/modem/OutgoingSms.h"

#include "shared/log/Log.h"

namespace drevant {

namespace {

std::unique_ptr<CSmsSubmitPDU> CloneSubmit(const CSmsSubmitPDU& sms)
{
    auto clone = sms.Clone();
    // The cast comes before the release, so a clone of another type is still freed by its own
    // pointer, and a plain copy is made instead.
    if (auto* submit = dynamic_cast<CSmsSubmitPDU*>(clone.get())) {
        clone.release();
        return std::unique_ptr<CSmsSubmitPDU>(submit);
    }
    return std::make_unique<CSmsSubmitPDU>(sms);
}

}  // namespace

COutgoingSms::COutgoingSms(std::unique_ptr<CSmsSubmitPDU> sms, int failedAttempts)
    : m_sms(sms ? std::move(sms) : std::make_unique<CSmsSubmitPDU>()), m_failedAttempts(failedAttempts)
{
}

COutgoingSms::COutgoingSms(const COutgoingSms& other)
    : m_sms(CloneSubmit(*other.m_sms)), m_failedAttempts(other.m_failedAttempts)
{
}

bool COutgoingSmsQueue::SendSMS(std::unique_ptr<CSmsSubmitPDU>& sms)
{
    if (!sms) return false;
    auto entry = std::make_unique<COutgoingSms>(std::move(sms));
    if (Requeue(entry)) return true;
    sms = entry->TakeSms();
    return false;
}

bool COutgoingSmsQueue::Requeue(std::unique_ptr<COutgoingSms>& entry)
{
    COutgoingSms* item = entry.release();
    if (Queue(item)) return true;
    entry.reset(item);
    CLog::AddToLog(CLog::Error, "Outgoing SMS queue full: SMS to %s (%s) not queued",
                   entry->Sms().GetPhoneNumber().c_str(), entry->Sms().GetCallerId().c_str());
    return false;
}

}  // namespace drevant
