/*
 * Picks the order SMS class that fits a message type, builds the SMS and hands it to the back
 * end's queue. SendSMS calls BuildSms first and stops on null, so a type without an order class
 * never reaches the queue. The only state is the back-end pointer, by default the CDrevant
 * singleton, which nothing here deletes.
 */
#include "drevant/facade/phonetool/OrbelPallastCallbacks.h"

#include "comms/sms/BenefonOrders.h"
#include "drevant/facade/Drevant.h"
#include "shared/log/Log.h"

namespace drevant {

namespace {

using Settings = CMptpBenefonSettings;

// Takes the phone number first, while BuildSms takes the unit name first; both are strings, so the
// compiler cannot catch a swap.
template <class Order>
std::unique_ptr<CSmsSubmitPDU> Build(const std::string& phoneNumber, const std::string& unitName,
                                     const std::string& text)
{
    return std::make_unique<Order>(phoneNumber, unitName, text);
}

}  // namespace

COrbelPallastCallbacks::COrbelPallastCallbacks() : m_backEnd(&CDrevant::GetInstance()) {}

std::unique_ptr<CSmsSubmitPDU> COrbelPallastCallbacks::BuildSms(const std::string& unitName,
                                                               const std::string& phoneNumber,
                                                               Settings::E_MessageType type, const std::string& text)
{
    if (type == Settings::eWaypointCreation)
        return Build<CBenefonWaypointCreationSMS>(phoneNumber, unitName, text);
    // The range test relies on the settings enumerators being contiguous: 2 and 11 both pass,
    // while 1 fails every test and gives null.
    if (type >= Settings::eFirstWaypointSettings && type <= Settings::eLastWaypointSettings)
        return Build<CBenefonWaypointSettingsSMS>(phoneNumber, unitName, text);
    if (type == Settings::eConfiguration)
        return Build<CBenefonParameterSMS>(phoneNumber, unitName, text);
    if (type == Settings::eWaypointSending)
        return Build<CBenefonZirWaypointSendingSMS>(phoneNumber, unitName, text);
    return nullptr;
}

bool COrbelPallastCallbacks::SendSMS(const std::string& unitName, const std::string& phoneNumber,
                                     Settings::E_MessageType type, const std::string& text)
{
    std::unique_ptr<CSmsSubmitPDU> sms = BuildSms(unitName, phoneNumber, type, text);
    if (!sms)
        return false;
    if (m_backEnd->SendSMS(sms))
        return true;
    CLog::AddToLog(CLog::Error, "The phone configuration SMS to unit %s was not queued: the SMS queue is full",
                   unitName.c_str());
    return false;
}

}  // namespace drevant
