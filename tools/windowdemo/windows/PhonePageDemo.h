// The phone tool's settings pages over the phones of a generated store,
// with a unit chooser above them: the demo windows of the pages share it.
// Choosing a unit writes the pages back into the unit shown before and
// fills them from the new one, enabled by its type; "(no unit)" disables
// every page. The first phone is a Dudor Odo, the fourth a Zir.
#pragma once

#include "pallast/pages/MptpPages.h"
#include "pallast/store/MptpUnitCollection.h"
#include "platform/ui/PrefsDialog.h"
#include "platform/ui/QtText.h"
#include "platform/ui/QtUserServices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <vector>
#include <memory>
#include <string>

namespace phonedemo {

using Type = CMptpBenefonSettings::E_UnitType;

// The index is the unit type: Generate casts it to Type, so the order must follow the enum's
// values. The array's size is also the modulus that cycles the models.
constexpr std::array<const char*, 8> kModelNames{
    "Unknown", "Dudor Odo", "Vuvoz Ozizaz", "Zir", "Zurez 1", "Track Pro", "Zerad Azu 1.0", "Ririd Iru 1.1",
};

// A phone of each model in turn, with settings that differ from phone to
// phone.
inline void Generate(CMptpUnitCollection& units, int count)
{
    for (int n = 0; n < count; ++n) {
        // Starts at type 1, so "Unknown" closes each round of eight: n = 0 gives 1, n = 6 gives 7,
        // n = 7 gives 0.
        const int type = (n + 1) % static_cast<int>(kModelNames.size());
        // Four phones share a group: n = 0 to 3 fall in "Fleet 1", n = 4 opens "Fleet 2". The
        // numbers below add n to another base for each setting; the closest bases are 1000 apart,
        // so they stay distinct for up to 1000 phones.
        CMptpBenefonUnit unit("Fleet " + std::to_string(n / 4 + 1), std::string(kModelNames[type]) + " " + std::to_string(n + 1),
                              "+4477009" + std::to_string(10000 + n), static_cast<Type>(type));
        CMptpBenefonInfo& info = unit.GetInfo();
        info.m_Feature0060.SetValue(n % 3);
        info.m_Feature0061.SetValue("4477009" + std::to_string(20000 + n));
        info.m_Feature0065.SetValue(30 + n);
        info.m_Feature0087.SetValue(n % 2);
        // The day stays within 1 to 28, so it exists in every month. 30 December 1899 is the zero
        // date of COleDateTime, which leaves a pure time of day, here 06:30 to 17:30.
        info.m_Feature0090.SetValues(COleDateTime(2024, 1 + n % 12, 1 + n % 28, 0, 0, 0),
                                     COleDateTime(1899, 12, 30, 6 + n % 12, 30, 0), 60 * (1 + n % 5), n % 4);
        info.m_Feature0045.SetValue("4477009" + std::to_string(30000 + n));
        info.m_Feature0078.SetValue(n % 5);
        // Fills one to six entries: n = 0 only the first, n = 5 six, n = 6 one again.
        for (int k = 0; k < 1 + n % 6; ++k) info.m_Feature0050[k].SetValue("44770095" + std::to_string(1000 + k));
        info.m_Feature0041.SetValue(n % 3);
        info.m_EmergencyPinStatus.SetPinNumber(n % 2);
        info.m_strEmergencyPinDelay = std::to_string(500 * (n % 4));
        info.m_Feature0044[0].SetValues("112", "4477009" + std::to_string(40000 + n), 1, n % 2);
        info.m_Feature0073.SetValue("Unit " + std::to_string(n + 1));
        for (std::size_t field = 0; field < Mptp0070::kFields.size(); ++field)
            info.m_Feature0070.SetValue(static_cast<Mptp0070::EField>(field), (n + static_cast<int>(field)) % 2);
        // Follows the loop so that the loop's 0 or 1 cannot replace it. The value stays within 0
        // to 40: n = 8 gives 40, n = 9 gives 45 % 41 = 4.
        info.m_Feature0070.SetValue(Mptp0070::eTone, (5 * n) % 41);
        info.m_Feature0046.SetValues("4477009" + std::to_string(50000 + n), 1, "+", 0, 0);
        info.m_Feature0047.SetValue(std::to_string(10000 + n));
        info.m_Feature0075[0].SetValues("Control room", "4477009" + std::to_string(60000 + n), 1);
        info.m_Feature0200.SetValue(n % 4);
        info.m_Feature0210.SetValue(std::to_string(1000000000 + n));
        // Entries 0, 3 and 6 get "Call depot", the others an empty first text.
        for (int k = 0; k < 9; ++k)
            info.m_Feature0074D[k].SetValues(k % 3 ? "" : "Call depot", "4477009" + std::to_string(70000 + n),
                                             "Input " + std::to_string(k + 1) + " on");
        info.m_Feature0074A[0].SetValues("Refuel", "4477009" + std::to_string(71000 + n), "Fuel low");
        for (int k = 0; k < 9; ++k) {
            info.m_Feature1101[k].SetStateChange((n + k) % 3);
            info.m_Feature1101[k].SetNotification((n + k) % 4);
            info.m_Feature1101[k].SetEnabled(k % 2);
            info.m_Feature1101[k].SetLowDelay(50 * k);
            info.m_Feature1101[k].SetHighDelay(100 * k);
        }
        for (int k = 0; k < 8; ++k) {
            info.m_Feature1102[k].SetActiveState((n + k) % 2);
            info.m_Feature1102[k].SetNotification((n + k) % 4);
            info.m_Feature1102[k].SetEnabled((k + 1) % 2);
        }
        for (int k = 0; k < 4; ++k) {
            // For example k = 0 gives 500, 0, 8.5, 1.5, 1 and k = 3 gives 2000, 1, 5.5, 3.0, 0.
            info.m_Feature0112[k].SetValues(500 * (k + 1), k % 2, 8.5 - k, 1.5 + 0.5 * k, (k + 1) % 2);
            info.m_Feature0112[k].SetStatus((n + k) % 3);
        }
        info.m_Feature0064.SetValue(n % 2);
        info.m_Feature0114.SetValues("4477009" + std::to_string(80000 + n), "4477009" + std::to_string(81000 + n),
                                     60 * (n % 10), 100 + n);
        info.m_Feature0114.SetFullProcedure(n % 4);
        info.m_Feature0114.SetEnabled(n % 2);
        info.m_Feature0115.SetValues("4477009" + std::to_string(82000 + n), "+");
        info.m_Feature0113.SetValues("4477009" + std::to_string(83000 + n), "4477009" + std::to_string(84000 + n));
        // The step alternates between 1 and 2, so k runs 0, 1, 3, 4, 6, 7 up to 28 and every third
        // slot is left unset: gaps among the way points.
        for (int k = 0; k < 30; k += 1 + k % 3) {
            const double latitude = 50.0 + 0.0137 * (n + 3 * k);
            const double longitude = -2.5 + 0.0291 * (n + 2 * k);
            info.m_WayPoints[k].SetValues(std::to_string(latitude), std::to_string(longitude),
                                          "WP" + std::to_string(k + 1), 50 + 25 * k, k % 2, (k / 2) % 2, 0);
        }
        unit.MarkSent();
        units.Add(unit, false, true);
    }
}

class PhoneToolDemo : public QWidget {
public:
    // Every page, or only the page with that caption.
    explicit PhoneToolDemo(int unitCount, std::string_view onlyPage = {})
    {
        platform::SetUserServices(&m_services);  // refusals and the GPS warning show as message boxes
        Generate(m_units, unitCount);
        if (onlyPage.empty()) {
            m_pages.AddTo(m_dialog);
        } else if (CMptpSettingsPage* page = m_pages.Page(onlyPage)) {
            // A caption that Page does not find adds no page at all, and the dialog stays empty.
            m_dialog.AddPage(*page, std::string(onlyPage));
        }
        m_dialog.SetTitle(std::string(CMptpDisplayMessageBox::kTitle));
        // A dialog is a window of its own even with a parent; plain widget flags let the layout
        // below embed it.
        m_dialog.setWindowFlags(Qt::Widget);
        // The page states are static, not part of m_pages, so they are reset here and again in the
        // destructor. Disabled matches the chooser's first entry.
        CMptpPageSet::ResetPageStates();
        CMptpPageSet::EnablePages(false, 0);

        // Key 0 means no unit, as in m_selected, so GetUnit must find nothing for it.
        m_chooser.addItem(QStringLiteral("(no unit)"), 0u);
        std::vector<CMptpBenefonUnit*> units = m_units.GetUnits();
        // Sorting by key makes the chooser's order independent of the order GetUnits returns.
        std::sort(units.begin(), units.end(), [](auto* a, auto* b) { return a->GetKey() < b->GetKey(); });
        for (CMptpBenefonUnit* unit : units)
            m_chooser.addItem(platform::ui::ToQt(unit->GetGroup() + " / " + unit->GetName()), unit->GetKey());
        // Connected only after the entries are in: adding the first entry already changes the
        // current index and would call Choose too early.
        QObject::connect(&m_chooser, &QComboBox::currentIndexChanged, this,
                         [this](int index) { Choose(m_chooser.itemData(index).toUInt()); });

        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("Unit"), this));
        top->addWidget(&m_chooser, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addWidget(&m_dialog, 1);
        setWindowTitle(QStringLiteral("Benefon Settings"));
        resize(kWidth, kHeight);
        // Runs Choose through the connection above, which loads the first unit. Without units only
        // "(no unit)" is there and the pages stay disabled.
        if (m_chooser.count() > 1) m_chooser.setCurrentIndex(1);
    }
    // Runs before the members are destroyed, so the services pointer is cleared while m_services
    // still exists.
    ~PhoneToolDemo() override
    {
        CMptpPageSet::ResetPageStates();
        platform::SetUserServices(nullptr);
    }

private:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 1000;

    void Choose(std::uint32_t key)
    {
        // Must come before m_selected changes and before LoadPages overwrites the controls, or the
        // edits would be lost or land in the wrong unit. On the first call m_selected is 0 and
        // nothing is stored.
        if (CMptpBenefonUnit* shown = m_units.GetUnit(m_selected)) m_pages.StorePages(*shown);
        m_selected = key;
        if (CMptpBenefonUnit* unit = m_units.GetUnit(key)) {
            m_pages.LoadPages(*unit);
            CMptpPageSet::EnablePages(true, unit->GetTypeIndex());
        } else {
            CMptpPageSet::EnablePages(false, 0);
        }
        m_pages.ShowCurrentPageAgain(m_dialog);
    }

    platform::ui::QtUserServices m_services{this};
    CMptpUnitCollection m_units;
    CMptpPageSet m_pages;
    // The dialog and the chooser are children held by value: as members they are destroyed before
    // the QWidget base deletes its children, so they are not deleted twice. Declared after
    // m_pages, the dialog also goes before the pages it shows.
    platform::ui::CZelkPrefsDialog m_dialog{this};
    QComboBox m_chooser{this};
    // Key of the unit whose values the pages hold, 0 for none.
    std::uint32_t m_selected = 0;
};

}  // namespace phonedemo
