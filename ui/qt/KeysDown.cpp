#include "ui/qt/KeysDown.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

std::vector<quint32> KeysDownNow()
{
    std::vector<quint32> down;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return down;
    const std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keymap(
            xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr), &std::free);
    if (keymap == nullptr)
        return down;
    // One bit per key code, the lowest bit of the first byte for code 0.
    for (quint32 code = 0; code < 8 * sizeof keymap->keys; ++code) {
        if (keymap->keys[code / 8] >> (code % 8) & 1)
            down.push_back(code);
    }
    return down;
}
