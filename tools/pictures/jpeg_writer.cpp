#include "tools/pictures/jpeg_writer.h"

#include "base/owner.h"

#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

namespace tools::pictures {
namespace {

constexpr int kQuality = 92;

[[noreturn]] void failed(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    throw std::runtime_error(message);
}

}  // namespace

std::vector<std::uint8_t> encodeJpeg(int width, int height, const std::vector<Rgb8>& pixels) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = failed;
    // libjpeg's buffer, grown by it as it writes; owned once it is done.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> out;
    try {
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, kQuality, TRUE);
        cinfo.dct_method = JDCT_ISLOW;
        cinfo.optimize_coding = FALSE;
        for (int c = 0; c < 3; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
        while (cinfo.next_scanline < cinfo.image_height) {
            const Rgb8* src = &pixels[static_cast<std::size_t>(cinfo.next_scanline) * width];
            for (int x = 0; x < width; ++x) {
                row[3 * x] = src[x].r;
                row[3 * x + 1] = src[x].g;
                row[3 * x + 2] = src[x].b;
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
        out.assign(buffer, buffer + size);
    } catch (...) {
        jpeg_destroy_compress(&cinfo);
        const base::MallocMemory<unsigned char> written(buffer);
        throw;
    }
    jpeg_destroy_compress(&cinfo);
    const base::MallocMemory<unsigned char> written(buffer);
    return out;
}

}  // namespace tools::pictures
