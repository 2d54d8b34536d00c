// The XML parser on file bytes from the fuzzer. The first byte picks the encoding (values
// above 4 leave the detection on); the rest is the file, served from an archive entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/PakInterface.h"
#include "files/PakWriter.h"
#include "files/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> archive;
    std::string error;
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!BuildPakArchive({{"fuzz.xml", file, {}}}, &archive, &error)) return 0;
    PakInterface pak;  // published for the parser's file functions
    if (!pak.MountPakArchiveBytes("fuzz.pak", std::move(archive))) __builtin_trap();

    XMLParser parser;
    parser.SetEncodingType(data[0] % 8);
    if (!parser.OpenFile("fuzz.xml")) __builtin_trap();
    XMLElement element;
    while (parser.ReadNextElement(&element)) {
    }
    parser.GetErrorText();
    parser.GetLineNumber();
    return 0;
}
