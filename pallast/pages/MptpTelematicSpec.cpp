// The "General telematic settings" page: the service centre number (0045),
// the protocol settings (0076 to 0079) and the twenty authorised numbers
// (0050), 1 to 10 in the left column, 11 to 20 in the right.
#include "pallast/pages/MptpBindings.h"
#include "pallast/pages/MptpPageSpecs.h"

#include <string>

namespace MptpPageSpecs {

namespace {

constexpr int kPage = 6412;
constexpr int kProtocol = 6441;
constexpr int kAuthorised = 6448;
constexpr int kAuthorisedCount = 20;
constexpr int kAuthorisedPerColumn = 10;

// Entry 0 gives 6590 and entry 19 gives 6628. The control and its binding both take the id from
// here, so they stay on the same box.
int AuthorisedBox(int entry) { return 6590 + 2 * entry; }  // entry from 0

MptpPageSpec Build()
{
    using namespace MptpSpec;
    // The controls stand in data-exchange order, not screen order: 6175 is read first although it
    // sits in the second row of its box. The authorised numbers are appended below, so a refused
    // value here is reported before one of theirs.
    MptpPageSpec spec{
        MptpPage::kTelematic,
        6009,
        kPage,
        {
            {kProtocol, "Protocol Settings", kPage, {1, 0}},
            {kAuthorised, "Authorised Number", kPage, {2, 0}},
        },
        {
            Check(6175, "Message Storage On ", kProtocol, {1, 0}),
            Phone(6062, "Service Centre Number", kPage, {0, 0}),
            Combo(6176, "Authorization", kProtocol, {0, 0}, {"Disable", "Enable"}),
            Combo(6177, "Message Validity", kProtocol, {2, 0}, {"1 hour", "6 hours", "24 hours", "1 week", "Max time"}),
            Phone(6137, "SMS Service Number", kProtocol, {3, 0}),
        },
        {
            MptpBind::Choice(6176, MPTP_PARAMETER(m_Feature0076)),
            MptpBind::Choice(6177, MPTP_PARAMETER(m_Feature0078)),
        },
        {},
    };
    for (int n = 0; n < kAuthorisedCount; ++n) {
        // Fills the columns downwards: n = 9 gives row 9, column 0; n = 10 gives row 0, column 1;
        // n = 19 gives row 9, column 1.
        const MptpPlace place{n % kAuthorisedPerColumn, n / kAuthorisedPerColumn};
        spec.controls.push_back(Phone(AuthorisedBox(n), std::to_string(n + 1), kAuthorised, place));
        spec.values.push_back(MptpBind::Value(AuthorisedBox(n), MPTP_PARAMETER(m_Feature0050[n])));
    }
    spec.values.push_back(MptpBind::Value(6175, MPTP_PARAMETER(m_Feature0077)));
    spec.values.push_back(MptpBind::Value(6062, MPTP_PARAMETER(m_Feature0045)));
    spec.values.push_back(MptpBind::Value(6137, MPTP_PARAMETER(m_Feature0079)));
    return spec;
}

}  // namespace

const MptpPageSpec& Telematic()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const MptpPageSpec spec = Build();
    return spec;
}

}  // namespace MptpPageSpecs
