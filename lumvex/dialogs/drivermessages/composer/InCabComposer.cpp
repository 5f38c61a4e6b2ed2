/*
 * Decides what the composer window may offer and turns a finished text into one message for the
 * back end. Presets are read from the document on each call and no copy is kept, so the next list
 * shows edits made elsewhere. The reply choices and the reply mask belong together: tick j must
 * stand for row j of the choices. Sending checks the modem, then the units, and draws a serial
 * only after both pass and only for an in-cab message. The document, host and serial source are
 * not owned and must outlive the composer.
 */
#include "lumvex/dialogs/drivermessages/composer/InCabComposer.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/DriverPresets.h"
#include "comms/sms/PendingUploads.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/dialogs/drivermessages/common/PresetText.h"
#include "lumvex/dialogs/drivermessages/composer/SerialSource.h"
#include "drevant/facade/handler/HandlerPayloads.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace drivermessages {

namespace {
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

constexpr const char* kNoModemWarning =
    "Warning: No messages can be sent back to the base from any unit until a modem is setup to accept low "
    "priority incoming calls.\n"
    "Right click an active modem in the Modem Status Dialog and select 'Port Properties'.\n"
    "Ensure the base station modem data number is correct and accept low priority calls is ticked.\n";
constexpr const char* kNoModemInCabSentence = "You will then have to call all vehicles to complete the setup.";
constexpr const char* kNoUnits = "No vehicles are selected";
constexpr const char* kEmptyPreset = "You cannot add an empty message to the list of presets.";
constexpr const char* kAddPreset = "Add customised message to list of presets?";

// The casts to unsigned char are needed because tolower is undefined for negative values, which a
// plain char outside ASCII can hold.
bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// Points into the document's own list, or is null when there is no document or no collection;
// callers must test it.
const std::vector<std::string>* PresetTexts(IOrbelDoc* document)
{
    CBasePresetCollection* presets = document != nullptr ? document->GetBasePresetCollection() : nullptr;
    return presets != nullptr ? &presets->GetTexts() : nullptr;
}
}  // namespace

// Only the in-cab mode takes its check box defaults from the prefs; a free-text SMS starts with
// SMS delivery on and urgent reply off whatever they say.
CInCabComposer::CInCabComposer(EDialogType type, IOrbelDoc* document, const COrbelPrefs& prefs,
                               IComposerHost& host, CSerialSource& serials)
    : m_type(type),
      m_document(document),
      m_host(host),
      m_serials(serials),
      m_deliverBySms(type == EDialogType::InCabMessage ? prefs.UseSMSToSendInCabMsgsByDefault != 0 : true),
      m_replyUrgent(type == EDialogType::InCabMessage ? prefs.UseSMSToReturnInCabRepliesByDefault != 0 : false),
      m_alphabetical(prefs.PresetMessagesSortType == 0)
{
}

std::string CInCabComposer::Title() const
{
    switch (m_type) {
    case EDialogType::InCabMessage: return "Send In-Cab Message";
    case EDialogType::FreeTextSms: return "Send Free Text-SMS";
    }
    return "???????";
}

// Each entry carries the preset's index in the document, because sorting breaks the link between
// row and index. Shown texts "stop" and "Call" sort to "< BLANK >" (-1), "Call" (1), "stop" (0),
// as '<' comes before letters. The sort is stable, so texts differing only in case keep the
// document's order.
std::vector<CInCabComposer::PresetEntry> CInCabComposer::PresetEntries() const
{
    std::vector<PresetEntry> entries;
    if (const auto* texts = PresetTexts(m_document)) {
        for (std::size_t i = 0; i < texts->size(); ++i) {
            entries.push_back({ShowLineFeedsInOneLine((*texts)[i]), static_cast<int>(i)});
        }
    }
    entries.push_back({kBlankText, kBlankEntry});
    if (m_alphabetical) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const PresetEntry& a, const PresetEntry& b) { return LessNoCase(a.shown, b.shown); });
    }
    return entries;
}

// Relies on the blank entry that PresetEntries puts in; without one the result is the list's size,
// which is no valid row.
int CInCabComposer::BlankRow(const std::vector<PresetEntry>& entries)
{
    const auto blank = std::find_if(entries.begin(), entries.end(),
                                    [](const PresetEntry& entry) { return entry.index == kBlankEntry; });
    return static_cast<int>(blank - entries.begin());
}

std::string CInCabComposer::TextForEntry(int index) const
{
    const auto* texts = PresetTexts(m_document);
    // The blank's -1 ends here as an empty text, as does an index past the end of the list.
    if (index < 0 || texts == nullptr || index >= static_cast<int>(texts->size())) return {};
    return CutToMaximum((*texts)[static_cast<std::size_t>(index)], MaxChars());
}

int CInCabComposer::AddPreset(const std::string& text)
{
    auto& ui = platform::UserServices();
    if (text.empty()) {
        ui.MessageBox(Title(), kEmptyPreset, MessageIcon::Warning, MessageButtons::Ok);
        return kBlankEntry;
    }
    if (ui.MessageBox(Title(), kAddPreset, MessageIcon::Question, MessageButtons::OkCancel) != MessageAnswer::Ok) {
        return kBlankEntry;
    }
    CBasePresetCollection* presets = m_document != nullptr ? m_document->GetBasePresetCollection() : nullptr;
    if (presets == nullptr) return kBlankEntry;
    // Appending leaves the indexes of the existing presets as they were; with four there already,
    // the new one gets index 4.
    presets->GetTexts().push_back(text);
    return static_cast<int>(presets->GetTexts().size()) - 1;
}

std::vector<std::string> CInCabComposer::ReplyChoices() const
{
    std::vector<std::string> texts;
    CDriverPresetCollection* presets = m_document != nullptr ? m_document->GetDriverPresetCollection() : nullptr;
    if (IsInCab() && presets != nullptr) presets->GetAllSolicitedPresetText(texts);
    if (texts.size() > kMaxReplies) texts.resize(kMaxReplies);
    return texts;
}

// Bits follow the preset's index, not the row of the choice. With reply presets at indexes 0, 3
// and 5 and ticks yes, no, yes, bits 0 and 5 are set, giving 0x21.
std::uint32_t CInCabComposer::PermittedReplyMask(const std::vector<bool>& ticked) const
{
    CDriverPresetCollection* presets = m_document != nullptr ? m_document->GetDriverPresetCollection() : nullptr;
    if (presets == nullptr) return 0;
    std::uint32_t mask = 0;
    for (std::size_t j = 0; j < ticked.size() && j < kMaxReplies; ++j) {
        const int preset = ticked[j] ? presets->GetIndexOfnthSolicitedPreset(static_cast<int>(j)) : -1;
        // The range test keeps the shift defined: a negative count, or one of 32 or more, is
        // undefined for a 32-bit value.
        if (preset >= 0 && preset < kMaxReplies) mask |= 1u << preset;
    }
    return mask;
}

bool CInCabComposer::ShowSecondaryWarning(const UnitIds& tickedUnits) const
{
    CVehicleCollection* units = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    if (!IsInCab() || units == nullptr) return false;
    return std::any_of(tickedUnits.begin(), tickedUnits.end(), [units](const std::string& id) {
        const CVehicle* unit = units->GetVehicleWithId(id);
        return unit != nullptr && unit->GetMultipleBaseStationMode() == CVehicle::eSecondary;
    });
}

std::unique_ptr<CGsmUploadInCabFreeText> CInCabComposer::MakeInCabRecord(const std::string& text, bool deliverBySms,
                                                                         bool replyUrgent, std::uint32_t replyMask,
                                                                         int& pendingNumber)
{
    // Mind the order: this constructor takes replyUrgent before the mask and deliverBySms after
    // it, while the method has the two flags side by side the other way round. Both are bool, so a
    // swap would compile.
    auto record = std::make_unique<CGsmUploadInCabFreeText>(text, replyUrgent, replyMask, deliverBySms, 0);
    const CSerialSource::Stamp stamp = m_serials.Next();
    // The record's own serial supplies everything after the date-time digits; only those are
    // replaced. The copy into the raw record is bounded by both the serial's length and the
    // field's size.
    const std::string serial = CSerialSource::Restamp(record->GetSerial(), stamp.serialTime);
    auto& raw = record->GetRaw();
    std::memcpy(raw.serial, serial.data(), std::min(serial.size(), sizeof raw.serial));
    pendingNumber = stamp.pendingNumber;
    return record;
}

// True means the message was posted, not that a unit received it. A free-text SMS ignores the
// delivery, urgency and mask arguments.
bool CInCabComposer::Send(const std::string& text, const UnitIds& units, bool deliverBySms, bool replyUrgent,
                          std::uint32_t replyMask)
{
    auto& ui = platform::UserServices();
    if (!m_host.HasLowPriorityCallBackModem()) {
        std::string warning = kNoModemWarning;
        if (IsInCab()) warning += kNoModemInCabSentence;
        ui.MessageBox(Title(), warning, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    if (units.empty()) {
        ui.MessageBox(Title(), kNoUnits, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    if (!IsInCab()) {
        m_host.PostToBackEnd(platform::MakeMessage<platform::WM_APP_SEND_FREE_TEXT_SMS>(
            drevant::FreeTextSms {std::make_shared<CSmsUnclassifiedOutgoing>(text), units}));
        return true;
    }
    int pendingNumber = 0;
    std::shared_ptr<CGsmUploadInCabFreeText> record = MakeInCabRecord(text, deliverBySms, replyUrgent, replyMask,
                                                                      pendingNumber);
    if (deliverBySms) {
        m_host.PostToBackEnd(
            platform::MakeMessage<platform::WM_APP_SEND_URGENT_IN_CAB_MESSAGE>(drevant::UrgentInCabText {record, units}));
        return true;
    }
    // The clone is taken after the new serial was written into the record. The pending number
    // matters only on this path; the urgent one above drops it.
    auto pending = std::make_shared<CPendingUploadMessage>(record->Clone(), pendingNumber);
    m_host.PostToBackEnd(
        platform::MakeMessage<platform::WM_APP_SEND_UPLOAD_MESSAGE>(drevant::UploadMessageToSend {pending, units}));
    return true;
}

}  // namespace drivermessages
