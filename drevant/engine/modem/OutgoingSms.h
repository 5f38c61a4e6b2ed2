// The SMS waiting to be sent, shared by every modem thread: whichever modem
// is idle takes the highest priority first and sends it.
//
// Each queued SMS carries the number of times a modem failed to send it, so
// that a modem can give it back to the queue for another try (perhaps by
// another modem) and give up once the limit is reached.
//
// Invariants:
// - An entry always owns an SMS.
// - SendSMS takes the SMS only when the queue has room; otherwise the
//   caller keeps it and is told so (nothing is dropped silently).
#pragma once

#include "comms/fleet/CallPriority.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/threads/PriorityQueue.h"

#include <cstdint>
#include <memory>
#include <string>

namespace drevant {

class COutgoingSms {
public:
    explicit COutgoingSms(std::unique_ptr<CSmsSubmitPDU> sms, int failedAttempts = 0);
    COutgoingSms(const COutgoingSms& other);
    COutgoingSms& operator=(const COutgoingSms&) = delete;

    // Ordering and identity, those of the SMS.
    CCallPriority GetPriority() const { return m_sms->GetPriority(); }
    CCallPriority GetKey() const { return m_sms->GetKey(); }
    std::string GetId() const { return m_sms->GetId(); }

    CSmsSubmitPDU& Sms() const { return *m_sms; }
    // Hands the SMS over; the entry must not be used afterwards.
    std::unique_ptr<CSmsSubmitPDU> TakeSms() { return std::move(m_sms); }
    int GetFailedAttempts() const { return m_failedAttempts; }
    void CountFailedAttempt() { ++m_failedAttempts; }

private:
    std::unique_ptr<CSmsSubmitPDU> m_sms;
    int m_failedAttempts;
};

class COutgoingSmsQueue : public TPriorityQueue<COutgoingSms> {
public:
    static constexpr std::uint32_t kWaitMs = 10;
    static constexpr std::uint32_t kCapacity = 1000;

    COutgoingSmsQueue(std::uint32_t waitMs = kWaitMs, std::uint32_t capacity = kCapacity)
        : TPriorityQueue(descending, waitMs, capacity)
    {
    }

    // Queues the SMS for the next idle modem and clears the pointer; false
    // (logged) when the queue is full, and the SMS stays with the caller.
    bool SendSMS(std::unique_ptr<CSmsSubmitPDU>& sms);
    // Gives an entry back after a failed send; false (logged) when the
    // queue is full, and the entry stays with the caller.
    bool Requeue(std::unique_ptr<COutgoingSms>& entry);
};

}  // namespace drevant
