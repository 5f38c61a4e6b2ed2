// The "Map Presets" window: the document's preset map views in a list, with
// buttons to delete, rename, save the current map, show the selected one
// and move it up or down. It changes the collection directly and has only
// a Close button.
#pragma once

#include "lumvex/dialogs/mappresets/MapPresets.h"

#include <QDialog>

class QPushButton;
namespace platform::ui {
class CPersistentListCtrl;
}

namespace mappresets {

class CMapPresetsDialog : public QDialog {
public:
    static constexpr const char* kLayoutKey = "Layout\\MapPresetsDialog\\MainList";
    static constexpr int kNameColumnWidth = 180;

    CMapPresetsDialog(CPresetMapCollection* collection, platform::IDispatcher* relay, std::string caption,
                      QWidget* parent = nullptr);

    // Empties the list and shows one row per preset, head first; the
    // selected preset stays selected while it exists.
    void RefreshMapList();

    platform::ui::CPersistentListCtrl* List() const { return m_list; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* RenameButton() const { return m_rename; }
    QPushButton* SaveCurrentButton() const { return m_save; }
    QPushButton* ViewSelectedButton() const { return m_view; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    QPushButton* CloseButton() const { return m_close; }
    const CMapPresets& Presets() const { return m_presets; }

    void OnItemchangedMapPresetsList();
    void OnDblclkMapPresetsList();

private:
    QPushButton* AddButton(const char* text, void (CMapPresetsDialog::*handler)());
    void OnDeleteButton();
    void OnRenameButton();
    void OnSaveCurrentMapButton();
    void OnViewSelectedButton();
    void OnUpButton();
    void OnDownButton();

    CMapPresets m_presets;
    platform::ui::CPersistentListCtrl* m_list = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_view = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_close = nullptr;
    bool m_refreshing = false;
};

// Shows the window modally for the program's document, through the back
// end's relay.
void RunMapPresetsDialog(CPresetMapCollection& collection, QWidget* parent);

}  // namespace mappresets
