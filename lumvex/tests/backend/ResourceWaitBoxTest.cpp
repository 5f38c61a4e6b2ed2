// A unit's resource waiting for its call to end, shown through the Qt user
// services: the wait box appears with its close box enabled, and closing it
// ends the wait as abandoned.
#include "comms/fleet/Vehicle.h"
#include "drevant/engine/scheduling/Resource.h"
#include "platform/ui/QtUserServices.h"
#include "platform/ui/WaitModelessDialog.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ResourceWaitBoxTest, ClosingTheWaitBoxAbandonsTheWaitForTheCall)
{
    uitest::App();
    platform::ui::QtUserServices services;
    platform::SetUserServices(&services);
    CVehicle unit("U1", "07700900001");
    CResource resource(unit);
    std::unique_ptr<CCallRequest> inCall = resource.ExtractTransitCallRequestObject();
    ASSERT_NE(inCall, nullptr);
    ASSERT_TRUE(resource.IsCallInProgress());

    QString objectLine;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (platform::ui::CWaitModelessDialog* box = services.WaitBox()) {
            objectLine = box->Object()->text();
            box->close();
        }
    });
    closer.start();
    EXPECT_EQ(resource.WaitForAnyCallToComplete(), CResource::WaitOutcome::Abandoned);
    EXPECT_EQ(objectLine, "for call to complete");
    EXPECT_EQ(services.WaitBox(), nullptr);  // gone with the wait
    platform::SetUserServices(nullptr);
}

}  // namespace
