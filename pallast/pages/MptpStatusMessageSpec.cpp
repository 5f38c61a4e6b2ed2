// The "Status message" page: for each of the nine digital inputs (0074D)
// and four analogue inputs (0074A), the status message the phone sends, an
// additional text and the numbers it goes to.
//
// The 15-character check stands on the status messages of the digital
// inputs, on the additional texts of the analogue inputs and on the
// additional texts of digital inputs 1 and 9; the other texts are taken
// unchecked, as the phone's own forms have always taken them.
#include "pallast/pages/MptpBindings.h"
#include "pallast/pages/MptpPageSpecs.h"

#include <array>
#include <string>

namespace MptpPageSpecs {

namespace {

constexpr int kPage = 6435;
constexpr int kDigitalBox = kUnnumberedBox + 21;
constexpr int kAnalogueBox = kUnnumberedBox + 22;
constexpr int kTextLength = 15;

// The boxes of one input's row, and which of its texts are checked.
struct MessageRow {
    int status;
    int additional;
    int numbers;
    bool statusChecked;
    bool additionalChecked;
};
constexpr std::array<MessageRow, 9> kDigitalRows{{
    {6302, 6306, 6311, true, true},
    {6315, 6320, 6325, true, false},
    {6337, 6342, 6347, true, false},
    {6351, 6355, 6359, true, false},
    {6363, 6368, 6373, true, false},
    {6377, 6382, 6386, true, false},
    {6391, 6397, 6401, true, false},
    {6405, 6409, 6413, true, false},
    {6415, 6418, 6421, true, true},
}};
constexpr std::array<MessageRow, 4> kAnalogueRows{{
    {6423, 6424, 6425, false, true},
    {6426, 6427, 6428, false, true},
    {6429, 6430, 6431, false, true},
    {6432, 6433, 6434, false, true},
}};

MptpCheck TextCheck(bool checked) { return checked ? MptpCheck::Length(kTextLength) : MptpCheck::None(); }

template <class Entry>
MptpBinding RowBinding(const MessageRow& row, Entry entry)
{
    return {
        [row, entry](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
            std::string additional, numbers, status;
            entry(info).GetValues(additional, numbers, status);
            held.SetText(row.additional, additional);
            held.SetText(row.numbers, numbers);
            held.SetText(row.status, status);
        },
        [row, entry](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
            entry(info).SetValues(held.Text(row.additional), held.Text(row.numbers), held.Text(row.status));
        },
    };
}

template <std::size_t N>
void AddRows(MptpPageSpec& spec, const std::array<MessageRow, N>& rows, int box)
{
    using namespace MptpSpec;
    spec.controls.push_back(Label("Status Message", box, {0, 0}));
    spec.controls.push_back(Label("Additional Information", box, {0, 1}));
    spec.controls.push_back(Label("Phone Numbers", box, {0, 2}));
    for (std::size_t n = 0; n < N; ++n) {
        const MessageRow& row = rows[n];
        const int line = static_cast<int>(n) + 1;
        spec.controls.push_back(Text(row.status, std::to_string(n + 1), box, {line, 0}, TextCheck(row.statusChecked)));
        spec.controls.push_back(Text(row.additional, "", box, {line, 1}, TextCheck(row.additionalChecked)));
        spec.controls.push_back(Phone(row.numbers, "", box, {line, 2}));
    }
}

MptpPageSpec Build()
{
    MptpPageSpec spec{
        MptpPage::kStatusMessage,
        6013,
        kPage,
        {
            {kDigitalBox, "Digital Input Pins", kPage, {0, 0}},
            {kAnalogueBox, "Analogue Input Pins", kPage, {1, 0}},
        },
        {},
        {},
        {},
    };
    AddRows(spec, kDigitalRows, kDigitalBox);
    AddRows(spec, kAnalogueRows, kAnalogueBox);
    // Written back analogue inputs first, then digital.
    for (std::size_t n = 0; n < kAnalogueRows.size(); ++n)
        spec.values.push_back(RowBinding(kAnalogueRows[n], MPTP_PARAMETER(m_Feature0074A[n])));
    for (std::size_t n = 0; n < kDigitalRows.size(); ++n)
        spec.values.push_back(RowBinding(kDigitalRows[n], MPTP_PARAMETER(m_Feature0074D[n])));
    return spec;
}

}  // namespace

const MptpPageSpec& StatusMessage()
{
    static const MptpPageSpec spec = Build();
    return spec;
}

}  // namespace MptpPageSpecs
