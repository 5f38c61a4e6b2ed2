/*
 * Turns the constant rule table into enable flags. A CMptpPageState picks out its page's rows when
 * it is built, SetUnitType works out every flag again from its rule, and BoxesToApply turns the
 * flags into box and value pairs for its caller to apply. MptpPageState hands out one shared state
 * per caption, so callers naming the same page see the same flags.
 */
#include "pallast/pages/MptpPageRules.h"

#include <map>
#include <string>

namespace MptpEnabling {

bool Resolve(const MptpEnableRule& rule, bool unitSelected, int typeIndex)
{
    if (typeIndex < 0 || typeIndex >= kTypeCount) typeIndex = 0;
    // Cell 0 is the column for no unit, so type index 5 reads cells[6].
    const EMptpRule cell = unitSelected ? rule.cells[1 + typeIndex] : rule.cells[0];
    switch (cell) {
    case EMptpRule::on:
        return true;
    case EMptpRule::off:
        return false;
    case EMptpRule::keep:
        break;
    }
    return unitSelected && rule.initial;
}

}  // namespace MptpEnabling

CMptpPageState::CMptpPageState(std::string_view page)
{
    for (const MptpEnableRule& rule : MptpEnabling::kRules) {
        if (rule.page != page) continue;
        // The pointer stays valid because kRules has static storage. m_flags runs parallel to
        // m_rules, index for index.
        m_rules.push_back(&rule);
        m_flags.push_back(rule.initial);
    }
}

void CMptpPageState::SetUnitType(bool unitSelected, int typeIndex)
{
    for (std::size_t i = 0; i < m_rules.size(); ++i)
        m_flags[i] = MptpEnabling::Resolve(*m_rules[i], unitSelected, typeIndex);
}

bool CMptpPageState::Flag(std::string_view flag) const
{
    for (std::size_t i = 0; i < m_rules.size(); ++i)
        if (m_rules[i]->flag == flag) return m_flags[i];
    return false;
}

std::vector<std::pair<int, bool>> CMptpPageState::BoxesToApply() const
{
    std::vector<std::pair<int, bool>> boxes;
    const bool pageOn = Flag(MptpEnabling::kPageFlag);
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        const MptpEnableRule& rule = *m_rules[i];
        const bool pageRow = rule.flag == MptpEnabling::kPageFlag;
        if (!pageRow && !pageOn && !rule.always) continue;
        for (int box : rule.boxes)
            if (box != 0) boxes.emplace_back(box, m_flags[i]);
    }
    return boxes;
}

CMptpPageState& MptpPageState(std::string_view page)
{
    static std::map<std::string, CMptpPageState, std::less<>> states;
    auto found = states.find(page);
    // A std::map leaves its nodes in place, so references handed out earlier survive later
    // insertions.
    if (found == states.end()) found = states.emplace(std::string(page), CMptpPageState(page)).first;
    return found->second;
}
