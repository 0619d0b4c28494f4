/*
 * Turns a picture into a window's outline: rows are scanned for runs of pixels that differ from
 * the key colour, each run becomes a rectangle one pixel high, and the rectangles go to the system
 * together as one region.
 */
#include "ui/controls/window_shape.h"

#include <vector>

#include "platform/owners.h"

namespace ui::controls {

bool setWindowShape(HWND window, const Picture& picture, COLORREF keyColor) {
    if (!window || picture.empty()) return false;
    // Rows are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
    const uint32_t key =
        (uint32_t{GetRValue(keyColor)} << 16) | (uint32_t{GetGValue(keyColor)} << 8) | GetBValue(keyColor);
    std::vector<RECT> runs;
    for (int y = 0; y < picture.height(); ++y) {
        const uint32_t* row = picture.row(y);
        int x = 0;
        while (x < picture.width()) {
            while (x < picture.width() && (row[x] & 0xFFFFFF) == key) ++x;
            int start = x;
            while (x < picture.width() && (row[x] & 0xFFFFFF) != key) ++x;
            // Right and bottom edges are exclusive: in a row of two key pixels, three others and
            // one key pixel, the run is {2, y, 5, y + 1}. Key pixels at the row's end leave x
            // equal to start and add nothing.
            if (x > start) runs.push_back({start, y, x, y + 1});
        }
    }
    std::vector<char> buffer(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(runs.size());
    data->rdh.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    data->rdh.rcBound = {0, 0, picture.width(), picture.height()};
    if (!runs.empty()) memcpy(data->Buffer, runs.data(), runs.size() * sizeof(RECT));
    platform::Region region(ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data));
    if (!region || !SetWindowRgn(window, region.get(), TRUE)) return false;
    region.release();  // the system owns the region now
    return true;
}

}  // namespace ui::controls
