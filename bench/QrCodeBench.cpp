#include <benchmark/benchmark.h>

#include "phone/QrEncoder.h"
#include "phone/QrImage.h"

namespace
{
using namespace Norvane;

/** What a rebuild of the connect panel costs: the link at the usual version
    (4) and the worst case the encoder accepts (version 40), eight trial masks
    each. */
void BM_QrEncode (benchmark::State& state)
{
    const auto length = (size_t) state.range (0);
    const std::string link = "norvanelisten://connect?host=192.168.1.20&port=8732&code=0427";
    std::vector<std::uint8_t> bytes;

    while (bytes.size() < length)
        bytes.push_back ((std::uint8_t) link[bytes.size() % link.size()]);

    for (auto _ : state)
        benchmark::DoNotOptimize (encodeQr (bytes));
}
BENCHMARK (BM_QrEncode)->Arg (61)->Arg (2331)->Unit (benchmark::kMicrosecond);

void BM_QrConnectImage (benchmark::State& state)
{
    const juce::String link ("norvanelisten://connect?host=192.168.1.20&port=8732&code=0427");

    for (auto _ : state)
        benchmark::DoNotOptimize (makeQrImage (link, juce::Colour (0xFF0A121Fu)));
}
BENCHMARK (BM_QrConnectImage)->Unit (benchmark::kMicrosecond);
}
