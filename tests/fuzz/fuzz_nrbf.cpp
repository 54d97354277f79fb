// libFuzzer target for the MS-NRBF reader and writer.
//
// Any input must either fail to read with nrbf::Error, or read into a graph that writes without
// error, whose bytes read back to the same graph and write to the same bytes again. The typed
// layer gets the input too, as a save and as a promo file.
#include <cstdio>
#include <cstdlib>

#include "platform/serializer/nrbf.h"
#include "serializer/records.h"

namespace {

namespace nrbf = eng::nrbf;

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz_nrbf: %s\n", what);
    std::abort();
}

template <class T>
void decodeAs(std::span<const std::uint8_t> input) {
    try {
        std::vector<std::string> warnings;
        // Compared as bytes: a float may be NaN, which equals nothing.
        const std::vector<std::uint8_t> bytes = nrbf::encode(nrbf::decode<T>(input, &warnings));
        if (nrbf::encode(nrbf::decode<T>(bytes)) != bytes) broken("typed record changed by a round trip");
    } catch (const nrbf::Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    decodeAs<nrbf_test::PlayerDataSerializeable>(input);
    decodeAs<nrbf_test::PromoDataSrialized>(input);

    nrbf::ReadResult first;
    try {
        first = nrbf::read(input);
    } catch (const nrbf::Error&) {
        return 0;
    }
    // From here on an Error escapes and is reported as a crash: what was read must write.
    const std::vector<std::uint8_t> bytes = nrbf::write(first.root);
    const nrbf::ReadResult second = nrbf::read(bytes);
    if (!(second.root == first.root)) broken("graph changed by a write and read");
    if (nrbf::write(second.root) != bytes) broken("second write differs from the first");
    return 0;
}
