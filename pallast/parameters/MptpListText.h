// Collectors of the list parameters' texts.
//
// Some parameters come as a list of entries (the five emergency centre
// numbers, the twenty authorised numbers, the nine mobile group numbers, the
// thirteen input pin status messages) and go to the phone as one text: a
// header "_<code>_<number of entries included>" and then the pieces of the
// entries that are changed and valid, in entry order. The entries themselves
// know nothing of their place: the collector passed to each entry in turn
// hands out the positions and counts what was included, so two lists can be
// composed at the same time and nothing is left over between compositions.
//
// Invariants:
// - GetText is empty when no entry was included; otherwise it begins with
//   the header.
// - Positions are handed out one per entry passed, included or not.
#pragma once

#include <iterator>
#include <string>
#include <type_traits>

class CMptpListText {
public:
    // header: what stands between the first "_" and the count ("0050",
    // "0074_1"); firstPosition: the position of the first entry.
    explicit CMptpListText(std::string header, int firstPosition = 1);

    // The position of the entry now being passed; the next entry gets the
    // following one.
    int TakePosition() { return m_nextPosition++; }
    // Includes one entry's piece.
    void Add(const std::string& piece);

    int GetCount() const { return m_count; }
    std::string GetText() const;

private:
    std::string m_header;
    std::string m_pieces;
    int m_count = 0;
    int m_nextPosition;
};

// The input pin status messages: thirteen entries (nine digital pins
// numbered 1 to 9, four analogue pins numbered 11 to 14) that fill two lists,
// the messages without additional information ("_0074_0_...") and those
// with it ("_0074_1_...").
class CMptpPinMessageText {
public:
    static constexpr int kFirstDigitalPin = 1;
    static constexpr int kFirstAnaloguePin = 11;

    CMptpPinMessageText();

    int TakeDigitalPin() { return m_nextDigitalPin++; }
    int TakeAnaloguePin() { return m_nextAnaloguePin++; }

    CMptpListText& WithoutAdditional() { return m_withoutAdditional; }
    CMptpListText& WithAdditional() { return m_withAdditional; }

private:
    CMptpListText m_withoutAdditional;
    CMptpListText m_withAdditional;
    int m_nextDigitalPin = kFirstDigitalPin;
    int m_nextAnaloguePin = kFirstAnaloguePin;
};

// The whole text of a list parameter over its entries, in order.
template <class Entries>
std::string MptpListParameterText(const Entries& entries)
{
    using Entry = std::remove_cvref_t<decltype(*std::begin(entries))>;
    CMptpListText list(Entry::GetCode());
    for (const Entry& entry : entries) entry.AppendParameterText(list);
    return list.GetText();
}
