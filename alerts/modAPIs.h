#pragma once

#include <QtGlobal>
#include <cstdint>

class QWidget;

// The window routines of the library: see-through and top-most placement of a window.
namespace dorlisk::modAPIs {

// Walks from the window up through its parents (or owners) while the parent is visible, and
// returns the last one reached; a window whose parent is missing or hidden is its own answer.
QWidget* FindTopVisibleAncestor(QWidget* window);

// Makes the top visible ancestor of the window see-through: alpha 0 is invisible, 255 opaque.
// True when the level was applied; false (and nothing changed) when there is no top-level window
// to apply it to.
bool SetWindowTransparency(QWidget* window, quint8 alpha);

// Keeps the window above all others (topMost true) or puts it back among them. Returns 1 when the
// window is top-most afterwards and 0 when it is not; always 0 when clearing. An error raised
// inside is raised again with "+modAPIStuff/SetTopMostWindow" appended to its source.
std::int32_t SetTopMostWindow(QWidget* window, bool topMost);

} // namespace dorlisk::modAPIs
