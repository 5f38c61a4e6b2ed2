// What the settings dialog tests share: a set modifier that records what it
// is told, recorded message boxes, and a folder of their own.
#pragma once

#include "platform/dispatch/UserServices.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/ids/OrbelCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace settingstest {

class RecordingModifier : public ISetModifier {
public:
    bool DeleteItem(Cint64 id) override
    {
        deleted.push_back(id);
        return true;
    }
    bool ModifyItem(Cint64 id) override
    {
        modified.push_back(id);
        return true;
    }
    std::vector<Cint64> deleted;
    std::vector<Cint64> modified;
};

// Installs a recorder of message boxes for the lifetime of the object.
class RecordedMessages {
public:
    RecordedMessages() { platform::SetUserServices(&m_recorder); }
    ~RecordedMessages() { platform::SetUserServices(nullptr); }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    // The texts of the message boxes shown, in order; forgets them.
    std::vector<std::string> Take()
    {
        std::vector<std::string> texts = m_recorder.MessageBoxTexts();
        m_recorder.Clear();
        return texts;
    }
    std::vector<platform::RecordingUserServices::Call> Calls() const { return m_recorder.Calls(); }
    void Answer(platform::MessageAnswer answer) { m_recorder.QueueMessageAnswer(answer); }

private:
    platform::RecordingUserServices m_recorder;
};

// A fresh folder, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kovra-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace settingstest
