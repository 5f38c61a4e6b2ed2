// The "Gazetteer" dialog: a radio button for each way of finding a place,
// with the edit fields of that way beside it. Only the chosen way's fields
// are enabled, and the first of them has the focus. "&Search" ends the
// dialog with the texts typed, "&Hide" ends it asking for the marker to be
// taken off the map, "&Cancel" ends it with nothing.
//
// Typed text comes back as Windows-1252 bytes (FromQt), so a degree sign
// reaches the latitude parser as the byte it knows.
#pragma once

#include "lumvex/dialogs/gazetteer/Gazetteer.h"

#include <QDialog>

#include <array>
#include <vector>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gazetteer {

// The edit fields of the dialog.
enum Field : int { kGridRefEdit, kLocalityEdit, kPostcodeEdit, kLongitudeEdit, kLatitudeEdit, kEastingsEdit,
                   kNorthingsEdit, kFieldCount };

// The fields a search section enables, the one given the focus first.
const std::vector<Field>& FieldsOfSection(int context);

// The dialog as the program shows it, modally, over the parent; the
// program's relay, caption and postcode database.
GazetteerServices ProgramGazetteerServices(QWidget* parent);
// The main map's "&Gazetteer..." command.
void RunGazetteer(QWidget* parent);

class CGazetteerDialog : public QDialog {
public:
    static constexpr int kSectionCount = 5;

    explicit CGazetteerDialog(QWidget* parent = nullptr);

    void SetEnableLocalitySearch(bool enable) { m_localitySearch = enable; }
    // The chosen section; eHide after "&Hide"; -1 before the dialog ran.
    int GetSearchContext() const { return m_hide ? eHide : m_context; }
    const SearchInput& GetInput() const { return m_input; }

    // Opens on the locality section when it is enabled, else on "&Postcode".
    void OnInitDialog();
    void ActivateProperSearchSection(int context);

    QRadioButton* SectionButton(int context) const { return m_sections[static_cast<size_t>(context)]; }
    QLineEdit* Edit(Field field) const { return m_edits[static_cast<size_t>(field)]; }
    QPushButton* SearchButton() const { return m_search; }
    QPushButton* HideButton() const { return m_hideButton; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnOK();
    void OnHideButton();
    void ReadBack();

    std::array<QRadioButton*, kSectionCount> m_sections {};
    std::array<QLineEdit*, kFieldCount> m_edits {};
    QPushButton* m_search = nullptr;
    QPushButton* m_hideButton = nullptr;
    QPushButton* m_cancel = nullptr;
    SearchInput m_input;
    int m_context = -1;
    bool m_localitySearch = true;
    bool m_hide = false;
    bool m_initialised = false;
};

}  // namespace gazetteer
