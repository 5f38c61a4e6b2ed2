/*
 * Drives sending units to phones and keeping the unit store in step with what was sent.
 * SendUpdates stores the pages into the selected working unit, then runs ProcessSendList twice
 * over the same rows: a check pass that counts messages and, once the user confirms, a send pass.
 * Both passes put each unit through FirstFailure before its messages are composed. A unit whose
 * messages were accepted is marked and copied into the saved collection in memory, and the store
 * file is written once after the pass.
 */
#include "pallast/tool/MptpBenefonDialogModel.h"

#include "pallast/messages/MptpMessageCreation.h"
#include "shared/log/Log.h"

#include <algorithm>
#include <array>
#include <utility>

bool CMptpBenefonDialogModel::s_bHostSupplied = false;

namespace {

using Settings = CMptpBenefonSettings;

// The parameters whose failed check brings up the page that edits them; a
// failure of any other leaves the page on show.
constexpr std::array<std::string_view, 14> kCodesWithPage{"0044", "0046", "0049", "0070", "0074", "0075", "0090",
                                                          "0152", "1101", "1102", "0112", "0113", "0114", "0115"};

// The first parameter of a unit that fails its check, in the order of the
// check before sending.
struct Failure {
    // Kept apart from the fault text because a check can fail and leave that text empty.
    bool failed = false;
    std::string fault;
    // A view, so the caption it points at must outlive this struct.
    std::string_view page;
};

// Waypoints always yield their caption. For other parameters a code outside the list, such as
// 0041, yields an empty view, which ShowPage takes as no change of page.
template <class Parameter>
std::string_view PageOf()
{
    if constexpr (std::is_same_v<Parameter, CMptpTBIWayPoints>) {
        return Parameter::GetPageCaption();
    } else {
        const std::string code = Parameter::GetCode();
        const bool hasPage = std::find(kCodesWithPage.begin(), kCodesWithPage.end(), code) != kCodesWithPage.end();
        return hasPage ? Parameter::GetPageCaption() : std::string_view();
    }
}

// Shows nothing itself, so UnitsWithChanges can call it for every active unit without raising
// message boxes.
Failure FirstFailure(const CMptpBenefonUnit& unit)
{
    const CMptpBenefonInfo& info = unit.GetInfo();
    const int typeIndex = unit.GetTypeIndex();
    Failure failure;
    const auto check = [&](const auto& parameter) {
        using Parameter = std::remove_cvref_t<decltype(parameter)>;
        // The calls after a failure still arrive here; returning keeps the first fault and page
        // from being overwritten.
        if (failure.failed) return;
        std::string fault;
        bool passed = false;
        if constexpr (std::is_same_v<Parameter, CMptpTBIWayPoints>) {
            passed = parameter.Validate(typeIndex, fault);
        } else {
            passed = parameter.Validate(fault);
        }
        if (!passed) failure = {true, fault, PageOf<Parameter>()};
    };
    // The comma fold runs left to right, so the argument order is the check order.
    const auto all = [&check](const auto&... parameters) { (check(parameters), ...); };
    const auto each = [&check](const auto& entries) {
        for (const auto& entry : entries) check(entry);
    };
    all(info.m_Feature0041, info.m_Feature0042, info.m_Feature0043);
    each(info.m_Feature0044);
    all(info.m_Feature0045, info.m_Feature0046, info.m_Feature0047, info.m_Feature0048, info.m_Feature0049);
    each(info.m_Feature0050);
    all(info.m_Feature0060, info.m_Feature0061, info.m_Feature0062, info.m_Feature0063, info.m_Feature0064,
        info.m_Feature0065, info.m_Feature0066, info.m_Feature0067);
    all(info.m_Feature0070, info.m_Feature0071, info.m_Feature0072, info.m_Feature0073);
    each(info.m_Feature0074D);
    each(info.m_Feature0074A);
    each(info.m_Feature0075);
    all(info.m_Feature0076, info.m_Feature0077, info.m_Feature0078, info.m_Feature0079, info.m_Feature0080,
        info.m_Feature0081, info.m_Feature0082, info.m_Feature0083, info.m_Feature0084, info.m_Feature0085,
        info.m_Feature0086, info.m_Feature0087);
    all(info.m_Feature0090, info.m_Feature0100, info.m_Feature0101);
    // Order decides which fault is reported: if 1102 and 1101 both fail, the user sees the one for
    // 1102.
    each(info.m_Feature1102);
    each(info.m_Feature1101);
    each(info.m_Feature0112);
    all(info.m_Feature0113, info.m_Feature0114, info.m_Feature0115);
    all(info.m_Feature0152, info.m_Feature0153, info.m_Feature0154, info.m_Feature0155);
    all(info.m_Feature0200, info.m_Feature0201, info.m_Feature0210);
    each(info.m_WayPoints);
    return failure;
}

std::string FormatError(const std::string& unitName, const std::string& fault)
{
    return "Error: Unit '" + unitName + "'\n" + fault;
}

}  // namespace

CMptpBenefonDialogModel::CMptpBenefonDialogModel(std::filesystem::path storePath, IPallastCallbacks* callbacks,
                                                 Hooks hooks)
    : m_storePath(std::move(storePath)), m_callbacks(callbacks), m_hooks(std::move(hooks))
{
    const CMptpUnitCollection::LoadResult loaded = m_savedUnits.Load(m_storePath);
    if (loaded.status == CMptpUnitCollection::LoadResult::Status::damaged) {
        const std::string where = loaded.movedTo.empty() ? std::string("it could not be moved aside")
                                                         : "it was moved to '" + loaded.movedTo.string() + "'";
        CMptpDisplayMessageBox::Show("The unit store '" + m_storePath.string() + "' is damaged and " + where +
                                     ".\nThe units read before the damage were kept.");
    }
    // Must follow the load. CommitUnit later relies on both collections using the same keys.
    m_workingUnits.CopyFrom(m_savedUnits);
}

Settings::E_UnitError CMptpBenefonDialogModel::AddUnit(const std::string& group, const std::string& name,
                                                       const std::string& phone, Settings::E_UnitType type,
                                                       const Cint64& id)
{
    // Set before the outcome is known, so a refused unit sets it too.
    s_bHostSupplied = true;
    CMptpBenefonUnit unit(group, name, phone, type);
    const bool hasId = id != Cint64();
    if (hasId) unit.SetId(id);
    // The working collection decides first. Any result but eNoError, eSameUnit included, returns
    // before the saved collection or the store is touched.
    const Settings::E_UnitError result = m_workingUnits.AddOrUpdate(unit, !hasId);
    if (result != Settings::eNoError) return result;
    m_savedUnits.AddOrUpdate(unit, false);
    SaveStore();
    return result;
}

bool CMptpBenefonDialogModel::SendUpdates()
{
    // Key 0 stands for a group as well as for no selection, so both end here.
    if (m_selection.key == 0) {
        m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eCannotSendToGroup);
        return false;
    }
    m_workingUnits.BuildDialogList(m_sendList);
    if (m_workingUnits.GetUnit(m_selection.key) == nullptr) {
        m_sendList.clear();
        return false;
    }
    // The values on the pages take part in the send.
    StoreSelectedUnit();

    bool sent = false;
    // The order matters: the check pass fills in the message counts before the dialog gets the
    // rows. An unset dialog hook counts as a refusal, and nothing is sent.
    if (ProcessSendList(true) && m_hooks.runSendDialog && m_hooks.runSendDialog(m_sendList))
        sent = ProcessSendList(false);
    m_sendList.clear();
    // One accepted unit is enough: if two of three selected units go out, those two are already
    // committed and are written here.
    if (sent) SaveStore();
    return sent;
}

bool CMptpBenefonDialogModel::ProcessSendList(bool check)
{
    if (check && m_sendList.empty()) {
        m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eNoChanges);
        return false;
    }
    bool invalidSeen = false;
    bool toSend = false;
    bool anySent = false;
    for (CUnitDialogSettings& row : m_sendList) {
        // Selection counts only in the send pass; the check pass visits every row.
        if (!check && !row.IsSelected()) continue;
        CMptpBenefonUnit* unit = m_workingUnits.GetUnit(row.GetKey());
        if (unit == nullptr) continue;
        const CMptpBenefonUnit copy(*unit);
        if (!ValidateUnit(copy)) {
            invalidSeen = true;
            continue;
        }
        const CMptpMessageCreation messages(copy, m_callbacks);
        if (check) {
            row.SetMessageCount(messages.GetMessageCount());
            // One unit with messages is enough: counts of 0, 2 and 0 give true.
            toSend = toSend || messages.GetMessageCount() > 0;
            continue;
        }
        // A refused unit is neither marked nor committed, so its changes stay pending while the
        // remaining rows are still tried.
        if (!messages.Send(copy.GetName(), copy.GetPhone())) {
            m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eSendFailed, copy.GetName());
            continue;
        }
        // Marking comes first so that the pages and the saved copy both take the unit's state
        // after sending.
        unit->MarkSent();
        // The pages are later stored back into the selected unit, so stale ones could undo what
        // marking changed.
        if (unit->GetKey() == m_selection.key) LoadPages(*unit);
        CommitUnit(row.GetKey());
        anySent = true;
    }
    if (!check) return anySent;
    // After an invalid unit the user has already seen its fault, so a message about no changes
    // would mislead. The result is still false when no unit has messages, and the send dialog
    // stays closed.
    if (!toSend && !invalidSeen) m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eNoChanges);
    return toSend;
}

bool CMptpBenefonDialogModel::ValidateUnit(const CMptpBenefonUnit& unit)
{
    const Failure failure = FirstFailure(unit);
    if (!failure.failed) return true;
    ReportInvalidParameter(failure.page, failure.fault, unit);
    return false;
}

void CMptpBenefonDialogModel::ReportInvalidParameter(std::string_view page, const std::string& fault,
                                                     const CMptpBenefonUnit& unit)
{
    // An empty fault gives the general text, without the unit's name.
    CMptpDisplayMessageBox::Show(fault.empty() ? std::string(kUnknownError) : FormatError(unit.GetName(), fault));
    ShowPage(page);
}

void CMptpBenefonDialogModel::ShowPage(std::string_view page)
{
    if (!page.empty() && m_hooks.showPage) m_hooks.showPage(page);
}

bool CMptpBenefonDialogModel::CommitUnit(std::uint32_t key)
{
    const CMptpBenefonUnit* unit = m_workingUnits.GetUnit(key);
    if (unit == nullptr) return false;
    // Changes memory only; the caller has to write the store.
    return m_savedUnits.ReplaceUnit(*unit);
}

void CMptpBenefonDialogModel::SaveOnClose()
{
    // Edits that exist only in the working collection are not written.
    SaveStore();
    m_selection = {};
}

bool CMptpBenefonDialogModel::SaveStore()
{
    const platform::FileWrite written = m_savedUnits.Save(m_storePath);
    if (written) return true;
    CMptpDisplayMessageBox::Show("The unit store '" + m_storePath.string() + "' could not be written (" +
                                 written.reason + "); the changes since it was last written are not kept.");
    return false;
}

int CMptpBenefonDialogModel::UnitsWithChanges() const
{
    // A parameter that fails its check was changed: its unit counts too,
    // though it composes no message.
    int count = 0;
    for (const CMptpBenefonUnit* unit : m_workingUnits.GetUnits()) {
        if (!unit->IsActive()) continue;
        // Counts units, not messages: a valid unit with three messages adds one. Page values not
        // yet stored into the working unit are not seen.
        if (FirstFailure(*unit).failed || CMptpMessageCreation(*unit, m_callbacks).GetMessageCount() > 0) ++count;
    }
    return count;
}
