/*
 * Builds the whole about box in the constructor with its text labels still empty, and records in
 * one table which text member each label shows. UpdateTexts walks that table to copy the members
 * into the labels, and showEvent calls it, so texts assigned between construction and showing
 * appear without a further call. Link targets take a separate path, straight to the link widgets.
 */
#include "lumvex/dialogs/about/OrbelAboutDialog.h"

#include "lumvex/views/ColorCtrl.h"
#include "lumvex/views/FontCtrl.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ReadableFonts.h"
#include "platform/ui/SplashWnd.h"
#include "platform/ui/StaticLink.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kTitleHeight = 36;
constexpr int kCompanyHeight = 20;
constexpr COLORREF kHeadingColour = RGB(0, 0, 150);
constexpr int kPictureWidth = 96;

using HeadingLabel = CFontCtrl<CColorCtrl<QLabel>>;

HeadingLabel* Heading(int height, QWidget* parent)
{
    auto* label = new HeadingLabel(parent);
    label->m_nSetFlags = FONT_BOLD;
    label->m_nHeight = height;
    label->m_crText = kHeadingColour;
    label->setWordWrap(true);
    return label;
}

}  // namespace

COrbelAboutDialog::COrbelAboutDialog() : QDialog(nullptr)
{
    setWindowTitle(kCaption);
    setFont(platform::ui::ReadableFont(QFont("Arial", 10)));

    // The widgets get the dialog as parent and are deleted with it, so the raw pointers kept in
    // the table and the link members stay valid as long as the dialog lives.
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(platform::ui::CSplashWnd::DefaultImage().scaledToWidth(
        kPictureWidth, Qt::SmoothTransformation)));
    auto* title = Heading(kTitleHeight, this);
    auto* legal = new CFontCtrl<QLabel>(this);
    legal->m_nSetFlags = FONT_BOLD;
    legal->setWordWrap(true);
    auto* company = Heading(kCompanyHeight, this);

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    auto* headings = new QVBoxLayout;
    headings->addWidget(title);
    headings->addWidget(legal);
    top->addLayout(headings, 1);

    // Pairs pointers to members with labels, not texts, so each update reads the members' current
    // values. A new text line needs its pair in this table, or its label stays empty.
    m_statics = {{&COrbelAboutDialog::m_strTitle, title}, {&COrbelAboutDialog::m_strLegal, legal},
                 {&COrbelAboutDialog::m_strCompany, company}};
    auto* versions = new QFormLayout;
    const std::pair<std::string COrbelAboutDialog::*, const char*> rows[] = {
        {&COrbelAboutDialog::m_strVersion, "Kovra:"},
        {&COrbelAboutDialog::m_strCommsVersion, "Comms library:"},
        {&COrbelAboutDialog::m_strZentriceVersion, "Zentrice library:"},
        {&COrbelAboutDialog::m_strPallastVersion, "Pallast library:"},
        {&COrbelAboutDialog::m_strSharedVersion, "Shared library:"},
        {&COrbelAboutDialog::m_strMapVersion, "Map engine:"},
    };
    // The row captions are fixed here; only the field beside each one is filled from its member
    // later.
    for (const auto& [member, label] : rows) {
        auto* field = new QLabel(this);
        versions->addRow(label, field);
        m_statics.emplace_back(member, field);
    }

    m_link1 = new platform::ui::CStaticLink(this);
    m_link2 = new platform::ui::CStaticLink(this);
    // The links' texts go through the same table as the other labels; their targets do not.
    m_statics.emplace_back(&COrbelAboutDialog::m_strLink1, m_link1);
    m_statics.emplace_back(&COrbelAboutDialog::m_strLink2, m_link2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(versions);
    layout->addWidget(company);
    layout->addWidget(m_link1);
    layout->addWidget(m_link2);
    layout->addWidget(buttons);
}

// Takes effect at once, unlike the text members, which wait for the next UpdateTexts.
void COrbelAboutDialog::SetLinkTargets(const std::string& first, const std::string& second)
{
    m_link1->SetLink(first);
    m_link2->SetLink(second);
}

// Call this after changing a text member while the dialog is already open, as the labels hold
// copies.
void COrbelAboutDialog::UpdateTexts()
{
    for (const auto& [member, label] : m_statics) {
        label->setText(platform::ui::ToQt(this->*member));
    }
}

void COrbelAboutDialog::showEvent(QShowEvent* event)
{
    // Runs before the base handler so that the labels are filled by the time the dialog is on
    // screen.
    UpdateTexts();
    QDialog::showEvent(event);
}
