// Loading and saving COrbelPrefs: the walks over the preference table.
#include "drevant/facade/prefs/OrbelPrefs.h"

#include "drevant/facade/prefs/PrefsTable.h"
#include "shared/log/Log.h"
#include "shared/util/RegistryFuncs.h"

#include <map>
#include <vector>

using namespace drevant::prefs;

namespace {

// The text with which machine texts are read: it stands for a value that is
// not stored and is never kept.
constexpr const char* kNotSet = "NotSet";
// Both are stored once the user's settings have been written.
constexpr const char* kVersionProbe = "MinorVersion";
constexpr const char* kHistoryProbe = "CallRequestHistorySize";
constexpr const char* kTestWriteName = "TestWrite";
constexpr long kTestWriteValue = 999;
constexpr long kNotStored = -1;

Stored ReadStored(const PrefRow& row, const Stored& missing)
{
    const platform::Hive hive = HiveOf(row.section);
    const std::string key = KeyOf(row.section);
    switch (row.readAs) {
    case ReadAs::Short:
        return static_cast<long>(CRegistryFuncs::GetRegistryShort(hive, key, row.name, std::get<long>(missing)));
    case ReadAs::Int:
        return CRegistryFuncs::GetRegistryInt(hive, key, row.name, std::get<long>(missing));
    case ReadAs::Text:
        return CRegistryFuncs::GetRegistryStr(hive, key, row.name, std::get<std::string>(missing));
    }
    return missing;
}

bool IsStored(Section section, const char* name)
{
    return CRegistryFuncs::GetRegistryInt(HiveOf(section), KeyOf(section), name, kNotStored) != kNotStored;
}

// The machine text of a row, made up when it is not stored: from where an
// earlier version kept it, else its default. `madeUp` says which.
std::string MachineText(const PrefRow& row, bool& madeUp)
{
    const std::string stored = CRegistryFuncs::GetRegistryStr(HiveOf(row.section), KeyOf(row.section), row.name, kNotSet);
    madeUp = stored == kNotSet;
    if (!madeUp)
        return stored;
    if (row.formerlyIn) {
        const std::string former =
            CRegistryFuncs::GetRegistryStr(HiveOf(*row.formerlyIn), KeyOf(*row.formerlyIn), row.name, kNotSet);
        if (former != kNotSet)
            return former;
    }
    // Every fresh install has none: a warning, as the value made up here is
    // written back at once.
    const char* hiveName = row.formerlyIn ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    CLog::AddToLog(CLog::Warning, "COrbelPrefs::LoadLocalMachinePrefs() Error reading %s %s", hiveName, row.name);
    return std::get<std::string>(Resolve(row.missing));
}

// The machine texts a start made up, written together: one write of each
// hive's file rather than one a text. All of a hive's land or none does.
class MadeUpTexts {
public:
    void Add(const PrefRow& row, const std::string& text)
    {
        const platform::Hive hive = HiveOf(row.section);
        auto batch = m_batches.find(hive);
        if (batch == m_batches.end()) {
            batch = m_batches.emplace(hive, platform::RegistryBatch(hive)).first;
        }
        batch->second.SetString(KeyOf(row.section), row.name, text);
        m_texts.push_back({&row, hive, text});
    }

    // Writes them and logs each; the first text not written, if any.
    const PrefRow* Write()
    {
        std::map<platform::Hive, bool> written;
        for (auto& [hive, batch] : m_batches) {
            written[hive] = batch.Commit();
        }
        const PrefRow* firstFailed = nullptr;
        for (const MadeUp& made : m_texts) {
            if (written[made.hive]) {
                CLog::AddToLog(CLog::Info, "COrbelPrefs::LoadLocalMachinePrefs() Written new %s %s", made.row->name,
                               made.text.c_str());
                continue;
            }
            CLog::AddToLog(CLog::Error, "COrbelPrefs::LoadLocalMachinePrefs() Cannot write %s", made.row->name);
            firstFailed = firstFailed != nullptr ? firstFailed : made.row;
        }
        return firstFailed;
    }

private:
    struct MadeUp {
        const PrefRow* row;
        platform::Hive hive;
        std::string text;
    };
    std::map<platform::Hive, platform::RegistryBatch> m_batches;
    std::vector<MadeUp> m_texts;
};

std::string CannotWriteMessage(const char* name)
{
    return std::string("Cannot write ") + name + " to Registry.\nPlease re-run KOVRA once as Administrator";
}

const PrefRow& MachineRow(const char* name)
{
    for (const PrefRow& row : MachineRows()) {
        if (std::string_view(row.name) == name)
            return row;
    }
    return MachineRows().front();
}

}  // namespace

bool COrbelPrefs::LoadOrbelPrefs()
{
    if (!IsStored(Section::Version1, kVersionProbe) || !IsStored(Section::Version1, kHistoryProbe)) {
        InitialisePrefs();
        return SaveOrbelPrefs();
    }
    ReadUserPrefs(true);
    VerifyAndCorrectOrbelPrefs();
    return true;
}

void COrbelPrefs::ReadStoredPrefs()
{
    ReadUserPrefs(false);
    VerifyAndCorrectOrbelPrefs();
    for (const PrefRow& row : MachineRows()) {
        if (row.readAs != ReadAs::Text) {
            Assign(*this, row, ReadStored(row, Resolve(row.missing)));
            continue;
        }
        // A missing text keeps its value: only the start-up load makes one up.
        const std::string text =
            CRegistryFuncs::GetRegistryStr(HiveOf(row.section), KeyOf(row.section), row.name, kNotSet);
        if (text != kNotSet)
            Assign(*this, row, text);
    }
}

void COrbelPrefs::ReadUserPrefs(bool withSecret)
{
    for (const PrefRow& row : UserRows()) {
        if (row.form != Form::Secret) {
            Assign(*this, row, ReadStored(row, Resolve(row.missing)));
            continue;
        }
        if (!withSecret)
            continue;
        // The protected form first; a clear text left by an earlier version
        // is accepted and replaced by the protected form at the next save.
        std::optional<std::string> secret;
        if (std::unique_ptr<platform::ISecretStore> secrets = OpenSecrets())
            secret = secrets->Lookup(row.name);
        Assign(*this, row, secret ? Stored(*secret) : ReadStored(row, Resolve(row.missing)));
    }
}

bool COrbelPrefs::SaveOrbelPrefs()
{
    platform::RegistryBatch batch(platform::Hive::CurrentUser);
    std::vector<const char*> written;
    std::vector<const char*> notWritten;
    for (const PrefRow& row : UserRows()) {
        if (row.saving != Saving::Written)
            continue;
        const Stored held = Held(*this, row);
        const std::string key = KeyOf(row.section);
        if (row.form == Form::Secret) {
            std::unique_ptr<platform::ISecretStore> secrets = OpenSecrets();
            if (secrets && secrets->Store(row.name, std::get<std::string>(held))) {
                batch.DeleteValue(key, row.name);  // the clear text of an earlier version
            } else {
                notWritten.push_back(row.name);
            }
        } else if (const long* number = std::get_if<long>(&held)) {
            batch.SetDword(key, row.name, static_cast<std::uint32_t>(*number));
            written.push_back(row.name);
        } else {
            batch.SetString(key, row.name, std::get<std::string>(held));
            written.push_back(row.name);
        }
    }
    if (!batch.Commit())
        notWritten.insert(notWritten.end(), written.begin(), written.end());
    for (const char* name : notWritten)
        CLog::AddToLog(CLog::Error, "COrbelPrefs::SaveOrbelPrefs() Could not write %s", name);
    return notWritten.empty();
}

std::optional<std::string> COrbelPrefs::LoadLocalMachinePrefs()
{
    MadeUpTexts madeUpTexts;
    for (const PrefRow& row : MachineRows()) {
        if (row.readAs != ReadAs::Text) {
            Assign(*this, row, ReadStored(row, Resolve(row.missing)));
            continue;
        }
        bool madeUp = false;
        const std::string text = MachineText(row, madeUp);
        Assign(*this, row, text);
        if (madeUp && row.saving == Saving::WrittenWhenMadeUp)
            madeUpTexts.Add(row, text);
    }
    if (const PrefRow* failed = madeUpTexts.Write())
        return CannotWriteMessage(failed->name);
    return std::nullopt;
}

bool COrbelPrefs::WriteCompanyName() const
{
    const PrefRow& row = MachineRow("CompanyName");
    if (CRegistryFuncs::WriteRegistryStr(HiveOf(row.section), KeyOf(row.section), row.name, CompanyName.Get()))
        return true;
    CLog::AddToLog(CLog::Error, "COrbelPrefs::WriteCompanyName() Cannot write CompanyName");
    return false;
}

bool COrbelPrefs::CanUserWriteToCurrentUser() const
{
    return CRegistryFuncs::WriteRegistryInt(HiveOf(Section::Version1), KeyOf(Section::Version1), kTestWriteName,
                                            kTestWriteValue);
}
