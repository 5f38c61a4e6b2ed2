/*
 * Gathers the about box's strings into an AboutTexts first and copies them into the dialog in a
 * second step, so reading version information never touches the dialog.
 */
#include "kovra/app/AboutBox.h"

#include "lumvex/dialogs/about/OrbelAboutDialog.h"
#include "shared/util/FileVersion.h"

namespace kovra {

namespace {

constexpr const char* kUnknown = "Unknown";

// Opens a fresh CFileVersion on each call, so a library that cannot be opened turns only its own
// text into "Unknown".
std::string ProductVersionOf(const char* file)
{
    CFileVersion version;
    return version.Open(file) ? version.GetFixedProductVersion() : kUnknown;
}

}  // namespace

AboutTexts CollectAboutTexts(const std::string& applicationName, const std::string& mapVersion)
{
    AboutTexts texts;
    CFileVersion program;
    if (program.Open("Kovra.exe")) {
        texts.title = program.GetProductName() + " " + program.GetFixedBuildVersion();
        texts.version = program.GetFixedProductVersion();
        texts.legal = program.GetLegalCopyright();
    } else {
        texts.title = applicationName + "  Version Unknown";
        texts.version = kUnknown;
    }
    texts.comms = ProductVersionOf("Comms.dll");
    texts.zentrice = ProductVersionOf("Zentrice.dll");
    texts.pallast = ProductVersionOf("Pallast.dll");
    texts.shared = ProductVersionOf("Shared.dll");
    texts.mapVersion = mapVersion;
    return texts;
}

void FillAboutDialog(COrbelAboutDialog& dialog, const AboutTexts& texts, const std::string& companyName)
{
    dialog.m_strTitle = texts.title;
    dialog.m_strLegal = texts.legal;
    dialog.m_strVersion = texts.version;
    dialog.m_strCommsVersion = texts.comms;
    dialog.m_strZentriceVersion = texts.zentrice;
    dialog.m_strPallastVersion = texts.pallast;
    dialog.m_strSharedVersion = texts.shared;
    dialog.m_strMapVersion = texts.mapVersion;
    dialog.m_strCompany = companyName;
    // Comes after the last field is assigned, so the update works from the complete set of texts.
    dialog.UpdateTexts();
}

}  // namespace kovra
