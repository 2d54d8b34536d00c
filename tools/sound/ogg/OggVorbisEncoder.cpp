// Ogg Vorbis encoding with the Vorbis encoder library (used at build time only).
#include "tools/sound/ogg/OggVorbisEncoder.h"

#include <vorbis/vorbisenc.h>

namespace {

// A page is two separate pieces of memory that libogg owns and may reuse on the next call for the
// stream, so both are handed on at once, header first.
void AppendPage(const ogg_page& page, void (*append)(void*, const uint8_t*, size_t), void* context) {
    append(context, page.header, size_t(page.header_len));
    append(context, page.body, size_t(page.body_len));
}

}  // namespace

extern "C" int VornEncodeOggVorbis(const int16_t* samples, size_t frames, int channels, int rate,
                                   void (*append)(void* context, const uint8_t* bytes, size_t count), void* context) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Checked before anything is appended, so a refusal leaves the caller's output untouched. The
    // info is cleared even after a failed set-up, as the library asks.
    if (channels < 1 || channels > 2 || vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return 1;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x566F726E);  // a fixed serial number keeps the bytes the same every build
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // A Vorbis stream must begin with these three packets in this order. The flush after them ends
    // the page, because the audio has to start on a fresh one.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, append, context);

    constexpr size_t kChunk = 1024;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 2500 frames go in as 1024, 1024 and 452, and a fourth pass with n at 0 marks the end.
        // With no frames at all, the first pass is already that one.
        const size_t n = frames - done < kChunk ? frames - done : kChunk;
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
        } else {
            // The library wants one array per channel, so the interleaved samples are split here;
            // dividing by 32768 maps -32768 to -1.0.
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i) {
                for (int k = 0; k < channels; ++k)
                    buffer[k][i] = float(samples[(done + i) * size_t(channels) + size_t(k)]) / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, int(n));
            done += n;
        }
        // The encoder gathers samples into blocks of its own sizes, so one chunk may yield no
        // block, one or several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            // vorbis_analysis was given no packet to fill, so finished packets are collected from
            // the bitrate manager in the loop below.
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                // A page comes out only once enough data has gathered for it; until then packets
                // wait in the stream.
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(page, append, context);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // After the end mark no more input follows, so whatever the stream still holds is forced
        // out and the loop stops even if no page carried the end flag.
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, append, context);
            ended = true;
        }
    }
    // Taken down from the outside in: the block and the analysis state refer to the info, which
    // therefore goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return 0;
}
