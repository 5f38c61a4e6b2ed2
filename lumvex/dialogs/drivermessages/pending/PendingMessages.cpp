/*
 * Keeps a snapshot of the pending messages and cancels them after a question. CancelMessage and
 * CancelForUnit turn their arguments into jobs, each a message identifier with its units, and pass
 * them to Cancel, which asks, hands the jobs to the resource collection and takes a new snapshot.
 * Entry indices are positions in the current snapshot, so a caller must drop those it holds after
 * a Refresh or a confirmed cancel.
 */
#include "lumvex/dialogs/drivermessages/pending/PendingMessages.h"

#include "drevant/engine/scheduling/ResourceCollection.h"
#include "platform/dispatch/UserServices.h"

#include <algorithm>

namespace drivermessages {

namespace {
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

constexpr const char* kCaption = "Pending Outgoing Messages";
}  // namespace

void CPendingMessages::Refresh()
{
    // Cleared before the null check, so without a resource collection the snapshot is empty rather
    // than stale.
    m_entries.clear();
    if (m_resources == nullptr) return;
    for (const std::vector<std::string>& list : m_resources->GetListOfPendingMessagesAndTargets()) {
        // The first two strings are the display text and the identifier, the rest are units; a
        // shorter list has no identifier to cancel by.
        if (list.size() < 2) continue;
        m_entries.push_back({list[0], list[1], {list.begin() + 2, list.end()}});
    }
}

std::vector<int> CPendingMessages::EntriesForUnit(const std::string& unit) const
{
    std::vector<int> found;
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
        const auto& units = m_entries[static_cast<std::size_t>(i)].units;
        if (std::find(units.begin(), units.end(), unit) != units.end()) found.push_back(i);
    }
    return found;
}

std::string CPendingMessages::MessageQuestion(int entry, const std::vector<std::string>& units) const
{
    std::string text = "Are you sure you wish to cancel the message:\n\n\t'" +
                       m_entries.at(static_cast<std::size_t>(entry)).display + "'\n\nfor the following vehicles?\n\n";
    for (const std::string& unit : units) text += "\t" + unit + "\n";
    return text;
}

std::string CPendingMessages::UnitQuestion(const std::string& unit, const std::vector<int>& entries) const
{
    std::string text = "Are you sure you wish to cancel the messages:\n\n";
    for (int entry : entries) text += "\t" + m_entries.at(static_cast<std::size_t>(entry)).display + "\n";
    return text + "\n\nfor the vehicle: " + unit + " ?\n\n";
}

bool CPendingMessages::Cancel(const std::string& question,
                              const std::vector<std::pair<std::string, std::vector<std::string>>>& jobs)
{
    auto& ui = platform::UserServices();
    if (ui.MessageBox(kCaption, question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) {
        // A No gives true as well: the result tells whether a question was asked, not whether
        // something was cancelled.
        return true;
    }
    // A refused job does not stop the ones after it, and the warning comes once at the end.
    bool allCancelled = true;
    for (const auto& [id, units] : jobs) {
        if (m_resources != nullptr && !m_resources->CancelSendForPendingMessage(id, units)) allCancelled = false;
    }
    if (!allCancelled) ui.MessageBox(kCaption, kCallsInProgress, MessageIcon::Warning, MessageButtons::Ok);
    Refresh();
    return true;
}

bool CPendingMessages::CancelMessage(int entry, std::vector<std::string> units)
{
    if (entry < 0 || entry >= static_cast<int>(m_entries.size())) return false;
    // This refers into m_entries, which Cancel clears through Refresh, so the question and the job
    // take copies of the strings first.
    const PendingEntry& pending = m_entries[static_cast<std::size_t>(entry)];
    if (units.empty()) units = pending.units;
    return Cancel(MessageQuestion(entry, units), {{pending.id, units}});
}

bool CPendingMessages::CancelForUnit(const std::string& unit, std::vector<int> entries)
{
    if (entries.empty()) entries = EntriesForUnit(unit);
    if (entries.empty()) return false;
    std::vector<std::pair<std::string, std::vector<std::string>>> jobs;
    // Each job names this one unit, even where the entry lists others.
    for (int entry : entries) jobs.push_back({m_entries.at(static_cast<std::size_t>(entry)).id, {unit}});
    return Cancel(UnitQuestion(unit, entries), jobs);
}

}  // namespace drivermessages
