// How the phone configuration tool sends what it composes: each MPTP text
// becomes the Benefon order SMS of its message type and is queued for the
// modem threads through the back end's SMS queue.
//
// Message types: 0 waypoint creation, 2 to 11 waypoint settings, 12 the
// configuration command, 13 waypoint sending; 1 and anything else is no
// message and queues nothing.
//
// Invariants:
// - SendSMS answers true only when an SMS was queued (not that it was sent);
//   a refused SMS is freed here and nothing stays queued, so the tool
//   reports the unit as not sent.
// - No state: copies share the back end they queue through.
#pragma once

#include "pallast/tool/MptpBenefonSettings.h"

#include <memory>
#include <string>

class CSmsSubmitPDU;

namespace drevant {

class CDrevant;

class COrbelPallastCallbacks final : public IPallastCallbacks {
public:
    // Queues through the process's back end.
    COrbelPallastCallbacks();
    explicit COrbelPallastCallbacks(CDrevant& backEnd) : m_backEnd(&backEnd) {}

    // The order SMS of a message type, to `phoneNumber` for `unitName`;
    // null for a type that is no message.
    static std::unique_ptr<CSmsSubmitPDU> BuildSms(const std::string& unitName, const std::string& phoneNumber,
                                                   CMptpBenefonSettings::E_MessageType type,
                                                   const std::string& text);

    bool IsEnabledSendSMS() const override { return true; }
    bool SendSMS(const std::string& unitName, const std::string& phoneNumber,
                 CMptpBenefonSettings::E_MessageType type, const std::string& text) override;

private:
    CDrevant* m_backEnd;
};

}  // namespace drevant
