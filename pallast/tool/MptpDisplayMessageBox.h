// The tool's numbered messages, shown through the user services: one code
// per situation (a unit store result passes its E_UnitError straight on).
// Codes without a message, such as 0 and 9, show nothing.
#pragma once

#include <string>
#include <string_view>

class CMptpDisplayMessageBox {
public:
    enum ECode : int {
        eNameInGroupUsed = 1,
        eGroupUsed = 2,
        ePhoneUsed = 3,
        eNothingToEdit = 4,
        eNothingToDelete = 5,
        eNothingToReset = 6,
        eNothingToUndo = 7,
        eCannotSendToGroup = 8,
        eNoChanges = 10,
        eNothingToLoadTo = 11,
        eNothingToLoadFrom = 12,
        eSendFailed = 13,
        eNothingToSend = 14,
    };

    static constexpr std::string_view kTitle = "Benefon Settings";

    virtual ~CMptpDisplayMessageBox() = default;

    // text fills the placeholder of code 13 and is used by no other code.
    void DisplayMessage(int code, const std::string& text = {}) const;
    // The warning shown when the GPS is switched off (value 0).
    void DisplayGpsWarning(int value) const;
    // A message box of the tool with a text of its own.
    static void Show(const std::string& text);
};
