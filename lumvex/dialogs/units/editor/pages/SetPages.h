// The unit editor's phonebook and geofence pages: whether the unit gets
// the set uploaded, which set, and the set's entries; the geofence page adds
// the automatic geofence of "Ardo Lite" primary units and its radius.
//
// Both pages share one class: they differ only in their texts, their
// columns, the rows an item gives and the geofence page's extra controls.
//
// Invariants:
// - The set list is refilled on the collection's change signal, the entries
//   list on the change signal of any listed set.
// - Showing a page chooses nothing: when the unit's set is not listed the
//   first set is shown (and remembered as shown), and only the user's
//   selection makes a choice.
// - An item id of the set that names no item is removed from the set after
//   the walk, and the list shows the remaining items once each.
// - The geofence page raises a radius below 50 to 50, with a warning, on
//   every save.
#pragma once

#include "lumvex/dialogs/units/editor/pages/EditUnitSubDialog.h"
#include "shared/signals/SigSlot.h"

#include <vector>

class CSet;
class CSetCollection;
class IOrbelCollection;
class IOrbelCollectionItem;
class QGroupBox;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace platform::ui {
class CGorvNumericEdit;
class CPersistentListCtrl;
}  // namespace platform::ui

class CEditUnitSetSubDialog : public CEditUnitSubDialog {
public:
    struct Column {
        const char* title;
        int width;
    };
    struct Texts {
        const char* layoutKey;
        const char* useText;
        const char* selectGroup;
        std::vector<Column> columns;
    };

    explicit CEditUnitSetSubDialog(Texts texts);
    ~CEditUnitSetSubDialog() override;

    void UpdateControls(bool exchange) override;
    void OnEditSelectedSet();
    // The user picks the set at the row of the set list.
    void OnSelchangeSetList(int row);

    QComboBox* SetList() const { return m_sets; }
    platform::ui::CPersistentListCtrl* EntryList() const { return m_entries; }
    QCheckBox* UseCheck() const { return m_use; }

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;
    bool DoDataExchange(bool save) override;

    virtual uniteditor::SetPageValues& PageValues() const = 0;
    virtual uniteditor::SetPageEnabling PageEnabling() const = 0;
    virtual CSetCollection* Sets() const = 0;
    virtual IOrbelCollection* Items() const = 0;
    virtual bool EditSet(const Cint64& id) = 0;
    // The row an item gives; empty for an id that names no such item.
    virtual std::vector<std::string> RowFor(IOrbelCollectionItem* item) const = 0;
    // Extra controls below the "use" tick, and their exchange.
    virtual void AddUseControls(QWidget* group, class QVBoxLayout* layout);
    virtual void ApplyExtraEnabling(const uniteditor::SetPageEnabling&) {}
    virtual bool ExchangeExtra(bool /*save*/) { return true; }

    void ReadControls();

private:
    bool OnCollectionChanged(const Cint64 id, const char code);
    bool OnSetChanged(const Cint64 id, const char code);
    void FillSets();
    void FillEntries();
    CSet* SelectedSet() const;

    Texts m_texts;
    QCheckBox* m_use = nullptr;
    QComboBox* m_sets = nullptr;
    platform::ui::CPersistentListCtrl* m_entries = nullptr;
    QPushButton* m_edit = nullptr;
    QGroupBox* m_useGroup = nullptr;
    QGroupBox* m_selectGroup = nullptr;
    CSlot2<CEditUnitSetSubDialog, const Cint64, const char> m_collectionSlot;
    CSlot2<CEditUnitSetSubDialog, const Cint64, const char> m_setSlot;
    bool m_filling = false;
};

class CEditUnitPhonebookSubDialog : public CEditUnitSetSubDialog {
public:
    CEditUnitPhonebookSubDialog();

protected:
    uniteditor::SetPageValues& PageValues() const override;
    uniteditor::SetPageEnabling PageEnabling() const override;
    CSetCollection* Sets() const override;
    IOrbelCollection* Items() const override;
    bool EditSet(const Cint64& id) override;
    std::vector<std::string> RowFor(IOrbelCollectionItem* item) const override;
};

class CEditUnitGeofenceSubDialog : public CEditUnitSetSubDialog {
public:
    CEditUnitGeofenceSubDialog();

    QCheckBox* AutoCheck() const { return m_auto; }
    QWidget* RadiusEdit() const;

protected:
    uniteditor::SetPageValues& PageValues() const override;
    uniteditor::SetPageEnabling PageEnabling() const override;
    CSetCollection* Sets() const override;
    IOrbelCollection* Items() const override;
    bool EditSet(const Cint64& id) override;
    std::vector<std::string> RowFor(IOrbelCollectionItem* item) const override;
    void AddUseControls(QWidget* group, QVBoxLayout* layout) override;
    void ApplyExtraEnabling(const uniteditor::SetPageEnabling& on) override;
    bool ExchangeExtra(bool save) override;

private:
    QCheckBox* m_auto = nullptr;
    platform::ui::CGorvNumericEdit* m_radius = nullptr;
    QWidget* m_radiusRow = nullptr;
};
