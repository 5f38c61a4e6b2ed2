#include "comms/messages/CannedMessages.h"

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/RecordText.h"
#include "comms/sms/DriverPresets.h"

namespace {

const CMessageClassRegistrations<CGsmUploadCanned> s_registrations;

}  // namespace

// CGsmUploadCanned -----------------------------------------------------------

CGsmUploadCanned::CGsmUploadCanned(const CDriverPresetMessage& preset) {
    m_raw.lookupCode = static_cast<std::uint8_t>(preset.GetLookupCode());
    m_raw.unsolicitedPermitted = preset.IsUnsolicitedPermitted() ? 1 : 0;
    RecordText::Store(m_raw.text, preset.GetPresetText(), kMaxTextLength);
}

std::string CGsmUploadCanned::GetText() const { return RecordText::Read(m_raw.text); }

std::string CGsmUploadCanned::FormatDebugData() const {
    return NOrbelGlobals::FormatDebugClassName("CGsmUploadCanned") +
           FormatMessageText("%d %s '%s'", m_raw.lookupCode, IsUnsolicitedPermitted() ? "<Unsol>" : "<sol>",
                             GetText().c_str());
}
