#pragma once

#include <QString>

namespace platform {

// Turns every CR LF and lone CR into LF, in place and in one pass (QString::replace of a two-character
// pattern moves the whole rest of the text again for every thousand matches).
void toLfLineEnds(QString& text);

} // namespace platform
