#pragma once
// Types into a text field as a user would, one character at a time, waiting for each to arrive.

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <vector>

#include "tests/support/XTestWindow.h"

/** Keys of the display bound to characters outside its keyboard map for as long as it lives, so
    that xdotool types them as any other key. Without it xdotool binds a spare key for each such
    character and unbinds it straight after the release: a program that reads the new key map only
    after that (a busy program reads it late) finds nothing on the key and the character is lost. */
class XBoundCharacterKeys
{
public:
    explicit XBoundCharacterKeys(const juce::String& text)
    {
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        open = reinterpret_cast<decltype(open)>(dlsym(library, "XOpenDisplay"));
        keycodes = reinterpret_cast<decltype(keycodes)>(dlsym(library, "XDisplayKeycodes"));
        mapping = reinterpret_cast<decltype(mapping)>(dlsym(library, "XGetKeyboardMapping"));
        change = reinterpret_cast<decltype(change)>(dlsym(library, "XChangeKeyboardMapping"));
        release = reinterpret_cast<decltype(release)>(dlsym(library, "XFree"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(library, "XSync"));
        close = reinterpret_cast<decltype(close)>(dlsym(library, "XCloseDisplay"));
        if (open == nullptr || keycodes == nullptr || mapping == nullptr || change == nullptr || release == nullptr
            || sync == nullptr || close == nullptr || (display = open(nullptr)) == nullptr)
            return;
        int low = 0, high = 0, perKey = 0;
        keycodes(display, &low, &high);
        KeySym* map = mapping(display, (KeyCode) low, high - low + 1, &perKey);
        if (map == nullptr)
            return;
        std::vector<juce::juce_wchar> wanted;
        for (auto c : text)
            if (c > 0x7e && std::find(wanted.begin(), wanted.end(), c) == wanted.end())
                wanted.push_back(c);
        for (int code = high; code >= low && !wanted.empty(); --code)
        {
            const KeySym* syms = map + (code - low) * perKey;
            if (std::any_of(syms, syms + perKey, [](KeySym s) { return s != NoSymbol; }))
                continue;
            const juce_wchar c = wanted.back();
            wanted.pop_back();
            // Latin-1 characters are their own key symbols; the others have Unicode key symbols.
            KeySym sym = c <= 0xff ? (KeySym) c : (KeySym) (0x01000000 | c);
            change(display, code, 1, &sym, 1);
            bound.push_back(code);
        }
        release(map);
        sync(display, False);
    }
    ~XBoundCharacterKeys()
    {
        if (display != nullptr)
        {
            KeySym none = NoSymbol;
            for (int code : bound)
                change(display, code, 1, &none, 1);
            sync(display, False);
            close(display);
        }
        if (library != nullptr)
            dlclose(library);
    }

private:
    using juce_wchar = juce::juce_wchar;
    void* library = nullptr;
    Display* display = nullptr;
    std::vector<int> bound;
    Display* (*open)(const char*) = nullptr;
    int (*keycodes)(Display*, int*, int*) = nullptr;
    KeySym* (*mapping)(Display*, KeyCode, int, int*) = nullptr;
    int (*change)(Display*, int, int, KeySym*, int) = nullptr;
    int (*release)(void*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*close)(Display*) = nullptr;
};

/** Types text into the field, which has the keyboard focus, one character at a time, each once the
    one before has arrived (the field's text has changed and ends with what was typed so far), with
    the characters outside the keyboard map bound to keys meanwhile. False when xdotool failed or a
    character did not arrive within the wait of XwaitForWindowMessages. */
inline bool XtypeEachCharacter(juce::TextEditor& field, const juce::String& text)
{
    XBoundCharacterKeys keys(text);
    juce::String typed;
    for (auto character : text)
    {
        const juce::String before = field.getText();
        typed += juce::String::charToString(character);
        if (!Xxdotool({ "type", "--", juce::String::charToString(character) }))
            return false;
        if (!XwaitForWindowMessages([&] { return field.getText() != before && field.getText().endsWith(typed); }))
            return false;
    }
    return true;
}
