#pragma once
// The window-manager atoms the toolkit looks up (without creating them) when its display
// connection opens. The virtual display runs no window manager, so nobody makes them there, and
// putting a window on screen fails with a bad atom. Only these: more would change what the toolkit
// does (with _NET_ACTIVE_WINDOW, for example, it asks a window manager, which is not there, for
// the focus). An atom lives as long as one client of the display stays connected.

constexpr const char* C_windowManagerAtoms[] = { "WM_PROTOCOLS",        "WM_TAKE_FOCUS",
                                                 "WM_DELETE_WINDOW",    "_NET_WM_PING",
                                                 "WM_CHANGE_STATE",     "WM_STATE",
                                                 "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                                 "_NET_WM_STATE",       "_NET_WM_STATE_HIDDEN",
                                                 "_MOTIF_WM_HINTS",     "_NET_WM_ALLOWED_ACTIONS" };
