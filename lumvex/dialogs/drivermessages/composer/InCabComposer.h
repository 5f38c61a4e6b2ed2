// The in-cab message composer without its window: the rules of writing a
// text for drivers and sending it to a set of units.
//
// Two modes: an in-cab message (at most 110 characters, permitted replies,
// delivery at the next data call or at once by SMS) and a free-text SMS (at
// most 160). Send refuses, with a message box and nothing posted, when no
// modem accepts low-priority calls back or no unit is ticked. Otherwise it
// posts one record and the ticked units to the back end's handler window:
//   0x8205  in-cab message, "Urgent (use SMS)" ticked: drevant::UrgentInCabText
//   0x8206  in-cab message for upload at each unit's next data call:
//           drevant::UploadMessageToSend (the pending wrapper, the units)
//   0x8207  free-text SMS: drevant::FreeTextSms
// Each in-cab record takes its serial's second from the serial source, so
// no two messages share one.
#pragma once

#include "platform/dispatch/Dispatcher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CGsmUploadInCabFreeText;
class CPendingUploadMessage;
class CSmsUnclassifiedOutgoing;
class COrbelPrefs;
class IOrbelDoc;

namespace drivermessages {

class CSerialSource;

using UnitIds = std::vector<std::string>;

enum class EDialogType { InCabMessage = 0, FreeTextSms = 1 };

// What the composer needs of the back end.
class IComposerHost {
public:
    virtual ~IComposerHost() = default;
    // CModemCollection::GetLowPriorityCallBackModem found a modem.
    virtual bool HasLowPriorityCallBackModem() const = 0;
    // CDrevant::PostWindowsMessage, to the handler window.
    virtual void PostToBackEnd(platform::AppMessage message) = 0;
};

class CInCabComposer {
public:
    static constexpr int kInCabMaxChars = 110;
    static constexpr int kSmsMaxChars = 160;
    static constexpr int kBlankEntry = -1;
    static constexpr int kMaxReplies = 32;
    static constexpr const char* kBlankText = "< BLANK >";

    // One entry of the preset list: its shown text and the preset's index
    // (kBlankEntry for "< BLANK >").
    struct PresetEntry {
        std::string shown;
        int index;
    };

    // The document may be null (no presets, no units); prefs give the
    // defaults of the check boxes and the preset order.
    CInCabComposer(EDialogType type, IOrbelDoc* document, const COrbelPrefs& prefs, IComposerHost& host,
                   CSerialSource& serials);

    EDialogType Type() const { return m_type; }
    bool IsInCab() const { return m_type == EDialogType::InCabMessage; }
    std::string Title() const;
    int MaxChars() const { return IsInCab() ? kInCabMaxChars : kSmsMaxChars; }
    bool DefaultDeliverBySms() const { return m_deliverBySms; }
    bool DefaultReplyUrgent() const { return m_replyUrgent; }
    bool AlphabeticalPresets() const { return m_alphabetical; }

    // The preset send texts as listed, "< BLANK >" among them (last, or in
    // its sorted place in alphabetical order); SelectedEntry the blank's row.
    std::vector<PresetEntry> PresetEntries() const;
    static int BlankRow(const std::vector<PresetEntry>& entries);
    // The text an entry puts into the edit: empty for the blank, else the
    // preset's full text cut to the maximum.
    std::string TextForEntry(int index) const;

    // "New Preset...": refuses an empty text, asks, appends on OK. The new
    // preset's index, or kBlankEntry when nothing was added.
    int AddPreset(const std::string& text);

    // The reply presets a driver may be permitted, all offered ticked.
    std::vector<std::string> ReplyChoices() const;
    // Bit n for preset n of each ticked choice (choice j is the j-th reply preset).
    std::uint32_t PermittedReplyMask(const std::vector<bool>& ticked) const;
    // Shown while any ticked unit is a secondary unit.
    bool ShowSecondaryWarning(const UnitIds& tickedUnits) const;

    // Posts the message; false (with the refusal shown) when nothing was sent.
    bool Send(const std::string& text, const UnitIds& units, bool deliverBySms, bool replyUrgent,
              std::uint32_t replyMask);

private:
    std::unique_ptr<CGsmUploadInCabFreeText> MakeInCabRecord(const std::string& text, bool deliverBySms,
                                                             bool replyUrgent, std::uint32_t replyMask,
                                                             int& pendingNumber);

    EDialogType m_type;
    IOrbelDoc* m_document;
    IComposerHost& m_host;
    CSerialSource& m_serials;
    bool m_deliverBySms;
    bool m_replyUrgent;
    bool m_alphabetical;
};

}  // namespace drivermessages
