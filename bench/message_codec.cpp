// Throughput of the data path's decoders: a received GSM line turned into its
// frame and record object, and a run of stored records read back from a log
// file's bytes (what a weekly log read does for every record).
#include "comms/messages/FixRecords.h"
#include "comms/messages/GsmMessage.h"
#include "comms/messages/Message.h"
#include "comms/messages/MsgDiscriminator.h"
#include "shared/log/Log.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<std::uint8_t> FixLine()
{
    CGsmDownloadFix fix;
    fix.SetTimeStamp(2006, 10, 29, 1, 30, 0);
    fix.UpdateCheckSum();
    return fix.EncodeMessageForCommOutput();
}

void LineToRecord(benchmark::State& state)
{
    CLog::SetLogFileName("/dev/null");
    const std::vector<std::uint8_t> line = FixLine();
    for (auto _ : state) {
        std::vector<std::uint8_t> frame = CGSMMessage::DecodeMessageFromCommInput(line.data(), line.size());
        bool bad = false;
        MessagePtr message = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad);
        benchmark::DoNotOptimize(message);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LineToRecord);

void StoredRecordsReadBack(benchmark::State& state)
{
    CLog::SetLogFileName("/dev/null");
    constexpr int kRecords = 1000;
    const std::vector<std::uint8_t> one = CGsmDownloadFix().GetStoredForm();
    std::vector<std::uint8_t> file;
    for (int i = 0; i < kRecords; ++i) {
        file.insert(file.end(), one.begin(), one.end());
    }
    for (auto _ : state) {
        const std::uint8_t* cursor = file.data();
        int count = 0;
        while (MessagePtr message = CMessage::CreateMessageFromBuffer(cursor, file.data() + file.size())) {
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(StoredRecordsReadBack);

}  // namespace
