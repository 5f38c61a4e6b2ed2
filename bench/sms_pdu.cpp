// Throughput of received SMS decoding: a 160-character 7-bit DELIVER PDU
// turned into a usable SMS object (the modem thread does this for every SMS
// it lists). The raw reference in the same run is a bare hexadecimal-to-
// bytes pass over the same PDU text; the decoder's counter "ratio_to_raw"
// is its time per PDU over the reference's. Target: 1 M PDUs/s on one core.
#include "comms/sms/SmsTextMessage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string DeliverPdu()
{
    std::string text;
    for (int i = 0; i < 160; ++i) {
        text += static_cast<char>('A' + i % 26);
    }
    return "079144775810065004" "0C915348103254760000" "60605121000000" + CSmsUserData7Bit(text).GetEncoded();
}

// Nanoseconds per PDU of the raw pass, measured once per run.
double RawNanosecondsPerPdu(const std::string& pdu)
{
    constexpr int kRounds = 200000;
    std::vector<std::uint8_t> bytes(pdu.size() / 2);
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t i = 0; i + 1 < pdu.size(); i += 2) {
            bytes[i / 2] = static_cast<std::uint8_t>(CSmsHexReader::HexValue(pdu[i]) << 4 |
                                                     CSmsHexReader::HexValue(pdu[i + 1]));
        }
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kRounds;
}

void RawHexPass(benchmark::State& state)
{
    const std::string pdu = DeliverPdu();
    std::vector<std::uint8_t> bytes(pdu.size() / 2);
    for (auto _ : state) {
        for (std::size_t i = 0; i + 1 < pdu.size(); i += 2) {
            bytes[i / 2] = static_cast<std::uint8_t>(CSmsHexReader::HexValue(pdu[i]) << 4 |
                                                     CSmsHexReader::HexValue(pdu[i + 1]));
        }
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawHexPass);

void DecodeDeliverPdu(benchmark::State& state)
{
    const std::string pdu = DeliverPdu();
    const COleDateTime arrival(2006, 6, 15, 12, 0, 0);
    const double raw = RawNanosecondsPerPdu(pdu);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CSmsDeliverPDU sms(pdu, arrival);
        if (!sms.CanBeUsedSafely()) {
            state.SkipWithError("the PDU did not decode");
            break;
        }
        benchmark::DoNotOptimize(sms);
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(state.iterations());
    if (state.iterations() > 0 && raw > 0) {
        state.counters["ratio_to_raw"] = elapsed.count() / static_cast<double>(state.iterations()) / raw;
    }
}
BENCHMARK(DecodeDeliverPdu);

}  // namespace
