/*
 * Gathers the entries' pieces and puts the header in front only in GetText, when the count is
 * final.
 */
#include "pallast/parameters/MptpListText.h"

#include "pallast/parameters/MptpFields.h"

CMptpListText::CMptpListText(std::string header, int firstPosition)
    : m_header(std::move(header)), m_nextPosition(firstPosition)
{
}

void CMptpListText::Add(const std::string& piece)
{
    m_pieces += piece;
    ++m_count;
}

std::string CMptpListText::GetText() const
{
    if (m_count == 0) return {};
    // Header "0044" with the pieces "_1_a" and "_3_b" gives "_0044_2_1_a_3_b": the count is of
    // pieces, not of positions.
    return MptpText::Format("_%s_%d", m_header.c_str(), m_count) + m_pieces;
}

CMptpPinMessageText::CMptpPinMessageText() : m_withoutAdditional("0074_0"), m_withAdditional("0074_1") {}
