// Memory contexts and drawing tools that clean up after themselves, for the tests that draw
// through the GDI calls. Built against our platform and against the Windows API alike.
#pragma once

#include "platform/WinApi.h"

// A memory context over a bitmap of its own, cleared to one colour.
struct MemoryContext {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    int width;
    int height;

    MemoryContext(int w, int h, COLORREF clear, int bits)
        : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(w, h, 1, UINT(bits), nullptr)),
          previous(SelectObject(dc, bitmap)), width(w), height(h) {
        HBRUSH brush = CreateSolidBrush(clear);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~MemoryContext() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MemoryContext(const MemoryContext&) = delete;
    MemoryContext& operator=(const MemoryContext&) = delete;
};

// A pen and a brush selected into a context for the life of the object, and deleted
// afterwards.
struct SelectedTools {
    HDC dc;
    HGDIOBJ pen;
    HGDIOBJ brush;
    HGDIOBJ oldPen;
    HGDIOBJ oldBrush;
    SelectedTools(HDC dc, HGDIOBJ pen, HGDIOBJ brush)
        : dc(dc), pen(pen), brush(brush), oldPen(SelectObject(dc, pen)),
          oldBrush(SelectObject(dc, brush)) {}
    ~SelectedTools() {
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    SelectedTools(const SelectedTools&) = delete;
    SelectedTools& operator=(const SelectedTools&) = delete;
};
