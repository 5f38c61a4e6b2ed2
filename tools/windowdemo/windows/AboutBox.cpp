// "about": the program's about box with the versions of this build.
#include "tools/windowdemo/DemoRegistry.h"

#include "kovra/app/AboutBox.h"
#include "lumvex/dialogs/about/OrbelAboutDialog.h"
#include "lumvex/views/map/MapX.h"

namespace {

QWidget* MakeAboutBox(const windowdemo::DemoOptions&)
{
    auto* dialog = new COrbelAboutDialog();
    kovra::FillAboutDialog(*dialog, kovra::CollectAboutTexts("KOVRA", CMapX::kVersion), "Demo Haulage Ltd");
    dialog->m_strLink1 = "Support";
    dialog->SetLinkTargets("https://www.example.com/support", "");
    return dialog;
}

}  // namespace

KOVRA_DEMO_WINDOW("about", MakeAboutBox);
