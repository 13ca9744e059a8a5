// The Windows clipboard's text, read and written as any other program does.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

// Opens the clipboard, waiting a few seconds at most while another program has it.
inline bool open_clipboard_waiting() {
    for (int i = 0; i < 250; ++i) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(20);
    }
    return false;
}

// Puts text on the clipboard; null empties it. False when it cannot be opened.
inline bool put_clipboard_text(const wchar_t* text) {
    if (!open_clipboard_waiting()) return false;
    EmptyClipboard();
    if (text) {
        const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(mem), text, bytes);
        GlobalUnlock(mem);
        SetClipboardData(CF_UNICODETEXT, mem);
    }
    CloseClipboard();
    return true;
}

// The clipboard's text; "(cannot open)" or "(no text)" when there is none to read.
inline std::wstring clipboard_wide_text() {
    if (!open_clipboard_waiting()) return L"(cannot open)";
    std::wstring text = L"(no text)";
    if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* w = static_cast<const wchar_t*>(GlobalLock(mem))) {
            text = w;
            GlobalUnlock(mem);
        }
    }
    CloseClipboard();
    return text;
}
