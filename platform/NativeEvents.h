// For builds where no system message loop serves the editor's window: the host only calls the
// editor's idle, and the idle hands the window system's pending events to the window here.
#pragma once

#include "platform/WinApi.h"

#ifndef _WIN32
// Delivers, without waiting, what the window system has for this window: paint requests,
// button presses, its destruction with the host's window. Nothing for a window of memory only.
void pumpNativeEvents(HWND window);
// The window system's own id of the window (an X11 window id), for a host that embeds it;
// null for a window of memory only.
void* nativeWindowOf(HWND window);
// Tells an embedder the size it should give the window, in its own units (the window's
// WM_NORMAL_HINTS base size, which GTK embedders take as their natural size); nothing for a
// window of memory only.
void setNativePreferredSize(HWND window, int width, int height);
#endif
