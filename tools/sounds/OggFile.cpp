/*
 * Encodes mono float samples as a complete Ogg Vorbis stream in memory, which can then be written
 * to disk in one go. Samples pass through the Vorbis analysis state in chunks, come back as
 * blocks, become packets in the Ogg stream and finally pages appended to the output. The header
 * packets must go out before the audio, and the end of input must be signalled before the last
 * packets appear. An empty result means that the encoder rejected its settings.
 */
#include "sounds/OggFile.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>

namespace sounds {

namespace {

void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeOgg(const Samples& samples, int sampleRate, float quality,
                                    const std::string& title) {
    std::vector<std::uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x42415354);  // "BAST"
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the three headers onto finished pages, so audio data begins on a fresh page
    // as the Vorbis mapping in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

    const std::size_t chunk = 4096;
    std::size_t at = 0;
    bool eos = false;
    while (!eos) {
        // `at` never passes the sample count, so the subtraction cannot wrap. 10000 samples give
        // chunks of 4096, 4096 and 1808, then 0.
        std::size_t n = std::min(chunk, samples.size() - at);
        if (n == 0) {
            // Writing zero samples tells libvorbis that the input has ended, which lets it release
            // the remaining blocks and mark the last packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[0]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything is written; flush whatever the stream still holds.
            while (ogg_stream_flush(&os, &page) != 0) Append(out, page);
            eos = true;
        }
    }
    // The info is cleared last because the analysis state refers to it, and the block goes before
    // the state it was made from.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool WriteOgg(const std::string& path, const Samples& samples, int sampleRate, float quality,
              const std::string& title, std::string* error) {
    std::vector<std::uint8_t> bytes = EncodeOgg(samples, sampleRate, quality, title);
    // Even an empty clip yields header pages, so no bytes can only mean a failed encoder setup.
    if (bytes.empty()) {
        if (error) *error = "vorbis encoder refused the settings";
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace sounds
