// The "Crypt settings" page: which messages the phone enciphers (0200,
// 0201) and its service key (0210), typed masked, digits only.
#include "pallast/pages/MptpBindings.h"
#include "pallast/pages/MptpPageSpecs.h"

namespace MptpPageSpecs {

// The description is built on the first call and kept for the rest of the run, so callers may hold
// the reference. The service key goes through Value because it is held as text, while the two
// crypt choices are combo selections held as integers.
const MptpPageSpec& Crypt()
{
    using namespace MptpSpec;
    constexpr int kPage = 6412;
    // The same limit goes to the length check and to the edit box. A 17-character key would still
    // be stored by Take before it is refused.
    constexpr int kServiceKeyLength = 16;
    static const MptpPageSpec spec{
        MptpPage::kCrypt,
        6015,
        kPage,
        {},
        {
            Combo(6330, "Crypt Destination", kPage, {0, 0},
                  {"Off", "Messages to service centre to be crypted", "Messages authorized numbers to be crypted",
                   "All messages to be crypted"}),
            Combo(6333, "Crypt Type", kPage, {1, 0},
                  {"Off", "MPTP messages to be crypted", "SMS messages to be crypted", "All messages to be crypted"}),
            Text(6155, "Service Key", kPage, {2, 0}, MptpCheck::Length(kServiceKeyLength), EMptpEdit::secret,
                 kServiceKeyLength),
        },
        {
            MptpBind::Choice(6330, MPTP_PARAMETER(m_Feature0200)),
            MptpBind::Choice(6333, MPTP_PARAMETER(m_Feature0201)),
        },
        {
            MptpBind::Value(6155, MPTP_PARAMETER(m_Feature0210)),
        },
    };
    return spec;
}

}  // namespace MptpPageSpecs
