#include "files/PakFile.h"
#include "files/PakInterface.h"
#include "files/PakWriter.h"
#include "framework/audio/SoundSource.h"
#include "tests/support/SoundFiles.h"

#include <gtest/gtest.h>

// Sound files are read through the archive layer: an archive entry is found by a name with
// other letter case and separators, and can be read, sought and measured like a disk file.
TEST(SoundArchive, SoundFilesComeFromTheMountedArchive) {
    const std::string wav = sound_files::Wav(sound_files::Samples16({1, -2, 3, -4}));
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(BuildPakArchive({{"data\\sound\\Click.wav", wav, {}}}, &archive, &error)) << error;
    PakInterface pak;
    ASSERT_EQ(GetPakInterface(), &pak);
    ASSERT_TRUE(pak.MountPakArchiveBytes("main.pak", archive));

    auto source = audio::SoundFileSource::Open("DATA/Sound/click.WAV");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Size(), int64_t(wav.size()));
    ASSERT_TRUE(source->Seek(8));
    char tag[4];
    ASSERT_EQ(source->Read(tag, 4), 4u);
    EXPECT_EQ(std::string(tag, 4), "WAVE");
    EXPECT_EQ(source->Tell(), 12);
    EXPECT_FALSE(source->Seek(source->Size() + 1));

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(audio::ReadWholeSoundFile("data\\sound\\click.wav", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), wav);
    EXPECT_EQ(audio::SoundFileSource::Open("data\\sound\\missing.wav"), nullptr);
}
