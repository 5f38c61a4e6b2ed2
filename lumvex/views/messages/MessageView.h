// The message view: the operator's window on the driver messages, one of
// the main frame's views. A grid of the history's messages with the
// replies to an in-cab message under it; context menus per direction; More
// Info, read state, deletion and the commands on a message's unit. The
// behaviour is CMessageViewModel's; this widget shows it.
//
// The main frame hands it the relay's 0x81D0, 0x81D1 and 0x81D2 through
// HandleMessage; the column layout is kept under "Layout\MessageView\MainList".
#pragma once

#include "lumvex/views/messages/MessageViewModel.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class CDriverPresetCollection;

namespace messageview {

class CMessageView : public QWidget {
public:
    static constexpr const char* kLayoutKey = "Layout\\MessageView\\MainList";

    CMessageView(IMessageViewHost& host, CVehicleCollection* units, const CDriverPresetCollection* presets,
                 QWidget* parent = nullptr);
    ~CMessageView() override;

    // A relay message (0x81D0, 0x81D1, 0x81D2); false for any other.
    bool HandleMessage(const platform::AppMessage& message);
    // Shows the history, as its 0x81D0 does (for a view made after it).
    void ShowHistory(COnScreenMessageHistory* history);

    CMessageViewModel& Model() { return m_model; }
    QTreeWidget& Grid() const { return *m_grid; }
    COnScreenMessage* Selected() const;
    void Select(const COnScreenMessage* message);

    // The public operations of the frame and the facade.
    void DisplayMoreInfoForSelectedOnScreenMessage();
    void DisplayMoreInfoForOnScreenMessage(COnScreenMessage* message);
    bool ShowMoreInfoDialog(COnScreenMessage& message);
    // A command from the context menu or the frame; false when it does not apply.
    bool RunCommand(unsigned command);
    bool IsCommandEnabled(unsigned command) const { return m_model.IsEnabled(command, Selected()); }
    // The context menu the selected row would open (nothing selected: empty).
    MessageMenu ContextMenu() const;

    // Rebuilds the rows from the model, keeping the selection.
    void Refill();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTreeWidgetItem* AddRow(QTreeWidgetItem* parent, COnScreenMessage* message);
    void ShowTexts(QTreeWidgetItem* item, const COnScreenMessage& message);
    void RefreshTexts();

    const CDriverPresetCollection* m_presets;
    CMessageViewModel m_model;
    QTreeWidget* m_grid;
};

// The factory the main frame registers for its view id 5.
QWidget* CreateMessageView(IMessageViewHost& host, CVehicleCollection* units,
                           const CDriverPresetCollection* presets, QWidget* parent);

}  // namespace messageview
