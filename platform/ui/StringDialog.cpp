#include "platform/ui/StringDialog.h"

#include "platform/ui/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace platform::ui {

namespace {
constexpr int kEditWidth = 280;
}

CStringDialog::CStringDialog(const std::string& prompt, QWidget* parent, const std::string& caption)
    : QDialog(parent), m_prompt(new QLabel(kInitialPrompt, this)), m_edit(new QLineEdit(this))
{
    setWindowTitle(ToQt(caption));
    m_prompt->setText(ToQt(prompt));
    m_prompt->setWordWrap(true);
    m_edit->setMinimumWidth(kEditWidth);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

bool CStringDialog::DoModal()
{
    return exec() == QDialog::Accepted;
}

void CStringDialog::accept()
{
    m_result = FromQt(m_edit->text());
    QDialog::accept();
}

}  // namespace platform::ui
