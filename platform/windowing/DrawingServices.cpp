// The drawing helpers that Windows keeps beside its window services: FillRect, which also
// takes a system colour for a brush, and DrawTextA, which lays text out in a rectangle. Both
// draw through the raster layer below.
#include "platform/api/Gdi.h"
#include "platform/api/Kernel.h"
#include "platform/api/User.h"
#include "platform/kernel/OutOfMemory.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/Text.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace platform::raster;

namespace {

DeviceContext* context(HDC dc) {
    DeviceContext* found = findContext(dc);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return found;
}

// The brush a FillRect call names: a brush handle, or a system colour index plus one.
bool brushFromHandle(HBRUSH handle, LOGBRUSH& logical) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value >= 1 && value <= 31) {
        logical = LOGBRUSH{BS_SOLID, GetSysColor(int(value - 1)), 0};
        return true;
    }
    Brush* brush = findObjectAs<Brush>(handle, OBJ_BRUSH);
    if (!brush) {
        return false;
    }
    logical = brush->logical;
    return true;
}

// Removes the mnemonic prefixes: "&&" stands for "&", "&x" for an underlined x.
std::string stripPrefixes(const char* text, int length, int& underline) {
    std::string out;
    underline = -1;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '&' && i + 1 < length) {
            ++i;
            if (text[i] != '&') {
                underline = int(out.size());
            }
        } else if (text[i] == '&') {
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// DrawTextA's layout: lines, alignment and the mnemonic prefixes, each line drawn as a run.
int layOut(DeviceContext& dc, const char* text, int length, RECT* rect, UINT format) {
    if (!text || !rect) {
        return 0;
    }
    if (length < 0) {
        length = int(std::strlen(text));
    }
    FontFace& face = faceOf(dc);

    // Lines: one when single-line, else the text split at line breaks (no word wrapping).
    std::vector<std::string> lines;
    std::vector<int> underlines;
    auto addLine = [&](const char* start, int count) {
        int underline = -1;
        std::string line = (format & DT_NOPREFIX) ? std::string(start, std::size_t(count))
                                                  : stripPrefixes(start, count, underline);
        lines.push_back(std::move(line));
        underlines.push_back(underline);
    };
    if (format & DT_SINGLELINE) {
        addLine(text, length);
    } else {
        int start = 0;
        for (int i = 0; i <= length; ++i) {
            if (i == length || text[i] == '\n') {
                int end = i;
                if (end > start && text[end - 1] == '\r') {
                    --end;
                }
                addLine(text + start, end - start);
                start = i + 1;
            }
        }
    }

    const int lineHeight = face.height();
    const int totalHeight = lineHeight * int(lines.size());
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            y = rect->top + (rect->bottom - rect->top) / 2 - lineHeight / 2;
        } else if (format & DT_BOTTOM) {
            y = rect->bottom - lineHeight;
        }
    }

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const std::string& line : lines) {
            widest = std::max(widest, int(measureText(face, line.data(), int(line.size())).cx));
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + totalHeight;
        return totalHeight;
    }

    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const SIZE size = measureText(face, line.data(), int(line.size()));
        int x = rect->left;
        if (format & DT_CENTER) {
            x = (rect->left + rect->right - size.cx) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - size.cx;
        }
        drawTextRun(dc, x, y, line.data(), int(line.size()), clip, underlines[i]);
        y += lineHeight;
    }
    if (format & (DT_VCENTER | DT_BOTTOM)) {
        return y - rect->top;
    }
    return totalHeight;
}

} // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    return platform::kernel::failOnException<int>(0, [&]() -> int {
        DeviceContext* dc = context(handle);
        if (!dc || !rect) {
            return 0;
        }
        LOGBRUSH logical{};
        if (!brushFromHandle(brushHandle, logical)) {
            return 0;
        }
        if (logical.lbStyle == BS_NULL) {
            return 1;
        }
        // A reversed edge pair covers the pixels from the smaller value plus one up to the larger
        // one, as a negative extent does in a block transfer.
        RECT r = *rect;
        if (r.right < r.left) {
            r = RECT{r.right + 1, r.top, r.left + 1, r.bottom};
        }
        if (r.bottom < r.top) {
            r = RECT{r.left, r.bottom + 1, r.right, r.top + 1};
        }
        Canvas canvas(*dc);
        const std::uint32_t value = canvas.value(logical.lbColor);
        for (int y = r.top; y < r.bottom; ++y) {
            canvas.span(r.left, r.right, y, value);
        }
        return 1;
    });
}

int DrawTextA(HDC handle, LPCSTR text, int length, LPRECT rect, UINT format) {
    return platform::kernel::failOnException<int>(0, [&]() -> int {
        DeviceContext* dc = context(handle);
        if (!dc) {
            return 0;
        }
        return layOut(*dc, text, length, rect, format);
    });
}
