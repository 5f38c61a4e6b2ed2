// The program's about box: its name and version, the versions of its
// libraries and of the map engine, the customer's company name and two
// links.
//
// The dialog computes none of its texts: the caller fills the public text
// members (all empty after construction) and the links' targets, then runs
// it. The title and company lines are bold and dark blue, the legal notice
// bold; a link opens its target once when clicked, an empty target nothing.
#pragma once

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class QLabel;

namespace platform::ui {
class CStaticLink;
}

class COrbelAboutDialog : public QDialog {
public:
    static constexpr const char* kCaption = "About KOVRA";

    COrbelAboutDialog();

    std::string m_strTitle;        // program name and version
    std::string m_strLegal;        // the legal notice
    std::string m_strVersion;      // the program's version
    std::string m_strCommsVersion;
    std::string m_strZentriceVersion;
    std::string m_strPallastVersion;
    std::string m_strSharedVersion;
    std::string m_strMapVersion;
    std::string m_strCompany;
    std::string m_strLink1;        // the two links' texts
    std::string m_strLink2;

    void SetLinkTargets(const std::string& first, const std::string& second);
    platform::ui::CStaticLink& Link(int index) const { return index == 0 ? *m_link1 : *m_link2; }

    // Shows the members in the statics (run by exec and show).
    void UpdateTexts();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Each text member and the static that shows it.
    std::vector<std::pair<std::string COrbelAboutDialog::*, QLabel*>> m_statics;
    platform::ui::CStaticLink* m_link1;
    platform::ui::CStaticLink* m_link2;
};
