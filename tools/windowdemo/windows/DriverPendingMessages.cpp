// "pending": the pending outgoing messages over a generated fleet with two
// in-cab texts waiting for upload.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/DriverMessagesDemoData.h"

#include "comms/sms/PendingUploads.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "lumvex/dialogs/drivermessages/pending/PendingMessagesDialog.h"

namespace {

// Queues two in-cab texts, one for three units and one for VAN02 alone, in a resource collection
// bound to the fleet's vehicles, and shows them in a dialog that becomes the fleet's parent.
struct PendingDemo : drivermessagesdemo::Fleet {
    explicit PendingDemo(int units) : Fleet(units, nullptr)
    {
        resources.AssignVehicleCollection(&vehicles);
        Queue("Return to depot", {"VAN01", "VAN02", "VAN03"}, 0);
        Queue("Collect from site 4", {"VAN02"}, 1);
    }
    void Queue(const std::string& text, const std::vector<std::string>& units, int number)
    {
        auto pending = std::make_unique<CPendingUploadMessage>(
            CGsmUploadInCabFreeText(text, false, std::uint32_t {3}, false, 0).Clone(), number);
        resources.SendUploadMessage(pending, units);
    }
    // Destroyed before the base class's vehicles, to which it holds a pointer.
    CResourceCollection resources;
};

QWidget* MakePending(const windowdemo::DemoOptions& options)
{
    // The first text names three units, so a request for 1 unit still builds 3.
    auto* demo = new PendingDemo(std::max(3, options.units));
    auto* dialog = new drivermessages::CPendingMessagesDialog(&demo->resources);
    demo->setParent(dialog);
    return dialog;
}

}  // namespace

KOVRA_DEMO_WINDOW("pending", MakePending);
