// The HTTP answer parser on arbitrary bytes, fed in pieces whose sizes come from the input:
// it must never read past what it was given, and its body never holds more than it was fed.
#include "base/HttpReplyParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the piece size, as the network would split the answer.
    const size_t pieceSize = 1 + data[0] % 64;
    const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    HttpReplyParser parser(4096);
    std::string body;
    for (size_t i = 0; i < reply.size(); i += pieceSize) {
        if (parser.Feed(reply.substr(i, pieceSize), body) != HttpReplyParser::Progress::NeedMore) break;
    }
    parser.ConnectionClosed();
    if (body.size() > reply.size()) std::abort();
    if (parser.GetProgress() == HttpReplyParser::Progress::Failed && parser.GetFailureCode() == 0) std::abort();
    return 0;
}
