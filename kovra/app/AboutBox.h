// What the program's about box shows: the program's name and versions and
// those of four of its libraries, read from the deliverables' version
// information, and the map engine's version.
//
// A deliverable without version information shows "Unknown" (the title
// "<application name>  Version Unknown"); nothing is logged. A product
// version whose fourth part is not 0 reads "a.b.c Beta d".
#pragma once

#include <string>

class COrbelAboutDialog;

namespace kovra {

struct AboutTexts {
    std::string title;
    std::string version;
    std::string comms;
    std::string zentrice;
    std::string pallast;
    std::string shared;
    std::string mapVersion;
    std::string legal;
};

AboutTexts CollectAboutTexts(const std::string& applicationName, const std::string& mapVersion);
void FillAboutDialog(COrbelAboutDialog& dialog, const AboutTexts& texts, const std::string& companyName);

}  // namespace kovra
