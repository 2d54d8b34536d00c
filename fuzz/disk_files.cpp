// The readers that take files from disk rather than memory, on a file the fuzzer writes: the
// archive layer's disk files in binary and text mode, an archive mounted from disk, the XML
// parser, the TGA loader and the sound file source. The first byte picks the name the readers
// are given: the file (in another letter case, too), a folder, a pipe, a name holding a zero
// byte; none of them may hang, crash or read a folder as a file. The rest is the file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/audio/SoundReaders.h"
#include "files/PakDiskFile.h"
#include "files/PakFile.h"
#include "files/PakInterface.h"
#include "files/XMLParser.h"
#include "graphics/imagefiles/ImageLib.h"

namespace {

// A folder of this process holding the fuzzed file, a folder and a pipe; removed with
// everything in it when the process ends.
struct TempFolder {
    std::string path;
    TempFolder() {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        path = std::string(base) + "/vorn-fuzz-disk-XXXXXX";
        if (!mkdtemp(path.data())) std::abort();
        std::filesystem::create_directory(path + "/folder");
        mkfifo((path + "/pipe").c_str(), 0600);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& Folder() {
    static const TempFolder folder;
    return folder.path;
}

void ReadThroughArchiveLayer(const std::string& name, const char* mode, PakInterface* pak) {
    PakFileHandle* h = PakFileOpen(name, mode);
    if (!h) return;
    char buffer[64];
    while (PakFileRead(buffer, 3, 5, h) > 0) {
    }
    PakFileSeek(h, -7, SEEK_END);
    PakFileUngetChar('x', h);
    while (PakFileGetChar(h) != EOF) {
    }
    PakFileEof(h);
    PakFileSeek(h, 0, SEEK_SET);
    while (pak ? pak->GetLine(buffer, sizeof buffer, h) : GetLineDiskFile(buffer, sizeof buffer, h)) {
    }
    const int32_t size = (PakFileSeek(h, 0, SEEK_END) == 0) ? PakFileTell(h) : -1;
    if (size > 1 << 20) __builtin_trap();  // the fuzzer's files are small: anything larger is no file
    PakFileClose(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string& folder = Folder();
    {
        std::ofstream out(folder + "/in.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    static const std::string kNames[] = {
        "in.dat", "IN.DAT", "folder", "folder/", "pipe", std::string("in.dat\0.xml", 11), ".",
    };
    const std::string name = folder + "\\" + kNames[data[0] % std::size(kNames)];
    static const char* const kModes[] = {"rb", "r", "rt"};
    ReadThroughArchiveLayer(name, kModes[(data[0] / 8) % 3], nullptr);

    XMLParser parser;
    if (parser.OpenFile(name)) {
        XMLElement element;
        for (int i = 0; i < 10000 && parser.ReadNextElement(&element); ++i) {
        }
    }

    if (auto image = ImageLib::LoadTGA(name)) {
        volatile uint32_t sum = 0;
        const size_t count = size_t(image->GetWidth()) * size_t(image->GetHeight());
        for (size_t i = 0; i < count; ++i) sum = sum + image->GetBits()[i];
    }

    if (auto source = audio::SoundFileSource::Open(name)) {
        platform::AudioPcm pcm;
        if (audio::ReadWav(*source, pcm, [](const std::string&) { return uint64_t(0); }) && !pcm.IsValid())
            __builtin_trap();
    }

    {
        PakInterface pak;  // published while it lives: the reads below go through it
        if (pak.MountPakArchive(name)) {
            for (const auto& [key, entry] : pak.Entries()) ReadThroughArchiveLayer(entry.name, "r", &pak);
        }
    }
    return 0;
}
