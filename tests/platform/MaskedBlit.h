// The toolkit's masked draw once the bitmap's one-bit mask exists (1 where the image has its key
// colour): AND, OR and copies between five memory contexts, so that the image's key-colour
// pixels leave the target as it was. It makes three bitmaps of the given size and deletes
// them, and leaves the image as it came.
#pragma once

#include "platform/WinApi.h"

inline void drawThroughMask(HDC targetDc, HDC imageDc, HBITMAP mask, int width, int height, int x,
                            int y) {
    HDC inverseDc = CreateCompatibleDC(targetDc);
    HBITMAP inverse = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ oldInverse = SelectObject(inverseDc, inverse);
    HDC maskDc = CreateCompatibleDC(targetDc);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    HDC workDc = CreateCompatibleDC(targetDc);
    HBITMAP work = CreateCompatibleBitmap(targetDc, width, height);
    HGDIOBJ oldWork = SelectObject(workDc, work);
    HDC saveDc = CreateCompatibleDC(targetDc);
    HBITMAP save = CreateCompatibleBitmap(targetDc, width, height);
    HGDIOBJ oldSave = SelectObject(saveDc, save);

    BitBlt(saveDc, 0, 0, width, height, imageDc, 0, 0, SRCCOPY);
    BitBlt(inverseDc, 0, 0, width, height, maskDc, 0, 0, NOTSRCCOPY);
    BitBlt(workDc, 0, 0, width, height, targetDc, x, y, SRCCOPY);
    BitBlt(workDc, 0, 0, width, height, maskDc, 0, 0, SRCAND);
    BitBlt(imageDc, 0, 0, width, height, inverseDc, 0, 0, SRCAND);
    BitBlt(workDc, 0, 0, width, height, imageDc, 0, 0, SRCPAINT);
    BitBlt(targetDc, x, y, width, height, workDc, 0, 0, SRCCOPY);
    BitBlt(imageDc, 0, 0, width, height, saveDc, 0, 0, SRCCOPY);

    SelectObject(inverseDc, oldInverse);
    SelectObject(maskDc, oldMask);
    SelectObject(workDc, oldWork);
    SelectObject(saveDc, oldSave);
    DeleteObject(inverse);
    DeleteObject(work);
    DeleteObject(save);
    DeleteDC(inverseDc);
    DeleteDC(maskDc);
    DeleteDC(workDc);
    DeleteDC(saveDc);
}
