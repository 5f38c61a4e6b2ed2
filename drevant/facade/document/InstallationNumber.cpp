/*
 * Gives this installation's random number, reading it from the machine registry store or making
 * and storing it on first use, and copies it into the preferences on each call.
 */
#include "drevant/facade/document/InstallationNumber.h"

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/registry/RegistryStore.h"
#include "shared/log/Log.h"

#include <mutex>
#include <random>

namespace drevant {

namespace {

constexpr const char* kSection = "\\Prefs";
constexpr const char* kValueName = "InstallationNumber";

std::uint32_t MakeNumber()
{
    std::random_device source;
    // The range starts at 1 because 0 stands for "no number yet" in ObtainInstallationNumber.
    std::uniform_int_distribution<std::uint32_t> pick(1, 0xFFFFFFFFu);
    return pick(source);
}

}  // namespace

std::uint32_t ObtainInstallationNumber()
{
    static std::mutex lock;
    // Held from read to write, so two threads on a first run cannot each make a number.
    std::lock_guard guard(lock);
    auto& store = platform::RegistryStore::Instance();
    const std::string key = std::string(COrbelPrefs::s_strRegistryKeyStem) + kSection;
    // A missing value and a stored 0 are treated alike: both lead to a new number.
    std::uint32_t number = store.GetDword(platform::Hive::LocalMachine, key, kValueName).value_or(0);
    if (number == 0) {
        number = MakeNumber();
        if (!store.SetDword(platform::Hive::LocalMachine, key, kValueName, number)) {
            CLog::AddToLog(CLog::Error, "The installation number could not be stored; %08X is used for this run",
                           number);
        }
    }
    OrbelPrefs.InstallationNumber = static_cast<int>(number);
    return number;
}

}  // namespace drevant
