/*
 * Builds a notice from a bold headline, one label for each line of a fixed text table, and an OK
 * button that closes the dialog as accepted.
 */
#include "lumvex/dialogs/settings/phonebook/EntryOverflowDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char* const kAdvice[] = {
    "Additional entries may be possible by: -",
    "1) Reducing the length of Short Name.",
    "2) Not entering country code if unit never leaves country.",
    "3) Using '+' instead of International Dialing Prefix.",
    "4) Removing spaces from phone number entries.",
};

}  // namespace

CEntryOverflowDlg::CEntryOverflowDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("To Many Phonebook Entries");
    auto* layout = new QVBoxLayout(this);
    auto* headline = new QLabel("The phone book is now full", this);
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    layout->addWidget(headline);
    // The labels follow the table's order, so the numbers written inside the texts must be kept in
    // step with their positions.
    for (const char* line : kAdvice) layout->addWidget(new QLabel(line, this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
