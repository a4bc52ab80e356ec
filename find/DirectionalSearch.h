#pragma once

// Searches the editor's text from the selection downwards or upwards for the find text and selects the match.

#include "find/FindState.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace platform {
class RichTextBox;
}

namespace find::DirectionalSearch {

enum Direction : int { Up = 0, Down = 1 };

// The position of the match in text, or -1. Down: the lowest p >= start. Up: the highest p <= start - 2, so
// start - 1 is never tried. Without matchCase both texts are upper-cased character for character, which keeps
// every position and length. An empty sought text matches at start (Down, start < text length) or at
// start - 2 (Up).
std::int64_t MatchPosition(const QString& text, const QString& sought, std::int64_t start, int direction,
                           bool matchCase);

// One search from the editor's selection with the find state; selects the match and records where the search
// ended. Returns the "Cannot find " message of a failed search (empty otherwise); callers that rewrite their
// own status line right away ignore it. Up from position 0 changes nothing at all. The match is the one
// MatchPosition finds in the editor's Text, but the text is read in pieces outwards from the start, so a
// search costs the distance to its match rather than the document's size. between gets the share of the
// text read in vain so far, as a place to show progress.
QString FindInDirection(FindState& state, platform::RichTextBox& txtEdit,
                        const std::function<void(double done)>& between = {});

} // namespace find::DirectionalSearch
