#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a dialog's outer frame goes: centred across `screen` and one third of the way
// down it, integer division, for a dialog whose client area is `dialogSize`.
// `dialogFrame` is the size of the dialog's outer frame as Qt last knew it and
// `windowDecoration` what the window manager adds around the program's main window.
// Before the dialog has been framed, Qt reports a frame no larger than the client area,
// or a stale one (1 × 1) from before it was laid out: the dialog's decoration is then
// taken to be the main window's, as the window manager frames both alike.
QPoint DialogTopLeft(const QRect& screen, const QSize& dialogSize, const QSize& dialogFrame,
                     const QSize& windowDecoration);
