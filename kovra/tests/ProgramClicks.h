// What the end-to-end runs do with the mouse in the real program: choosing
// a command and clicking a row of the tote, as the user does.
#pragma once

#include "kovra/frame/FrameViews.h"
#include "kovra/frame/MainFrame.h"
#include "platform/ui/SuperGridCtrl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QString>
#include <QTest>

namespace kovra::programtest {

// Chooses the frame's command, as a click on its menu item does; it must
// be enabled.
inline void ChooseCommand(CMainFrame& frame, unsigned command)
{
    QAction* action = frame.Action(command);
    ASSERT_NE(action, nullptr) << command;
    frame.UpdateCommandStates();
    ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
    action->trigger();
}

// Clicks the tote's row that shows the text (a unit or a group), scrolled
// into sight first, as the user selects it.
inline void ClickToteRow(CMainFrame& frame, const QString& text)
{
    auto* grid = frame.View(view::kTote)->findChild<platform::ui::CSuperGridCtrl*>();
    ASSERT_NE(grid, nullptr);
    const QModelIndexList found = grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    grid->scrollTo(found.front());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(found.front().siblingAtColumn(1)).center());
}

}  // namespace kovra::programtest
