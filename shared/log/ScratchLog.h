// The log and the user services of a fuzz target: millions of inputs, started
// in whatever folder, must not grow an Application.log there, nor keep a
// record of every wait indicator and message box they raise (the default
// user services record calls, and an allocation kept from one input to the
// next makes libFuzzer run a leak check after each input). Every fuzz target
// that reaches the log or the user services calls SendLogToScratch() first
// in each run.
#pragma once

#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"

// Answers as the recorder does with nothing queued (Ok or Yes, no path, no
// text, not cancelled, no splash) and keeps nothing.
class CScratchUserServices final : public platform::IUserServices {
public:
    platform::MessageAnswer MessageBox(const std::string&, const std::string&, platform::MessageIcon,
                                       platform::MessageButtons buttons) override
    {
        const bool yesNo = buttons == platform::MessageButtons::YesNo ||
                           buttons == platform::MessageButtons::YesNoCancel;
        return yesNo ? platform::MessageAnswer::Yes : platform::MessageAnswer::Ok;
    }
    void BeginWait(const std::string&) override {}
    void EndWait() override {}
    void OpenWaitBox(const std::string&, const std::string&) override {}
    void SetWaitObject(const std::string&) override {}
    void EnableWaitCloseBox() override {}
    void CloseWaitBox() override {}
    std::optional<std::string> AskString(const std::string&, const std::string&) override { return std::nullopt; }
    bool ShowSplash(const std::string&) override { return false; }
    void SetSplashText(const std::string&) override {}
    void SetSplashError(const std::string&) override {}
    void RaiseSplash() override {}
    void HideSplash() override {}
    std::optional<std::string> OpenFileDialog(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> SaveFileDialog(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    void BeginProgress(const std::string&, int, int) override {}
    void SetProgressPosition(int) override {}
    void SetProgressText(const std::string&) override {}
    bool IsCancelled() override { return false; }
    void EndProgress() override {}
    bool PumpMessages() override { return true; }
};

inline void SendLogToScratch()
{
    static const bool sent = [] {
        CLog::SetLogFileName("/dev/null");
        static CScratchUserServices services;
        platform::SetUserServices(&services);
        return true;
    }();
    (void)sent;
}
