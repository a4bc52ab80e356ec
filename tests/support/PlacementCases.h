#pragma once

// Stored window placements out of the user's reach, and ones just within it, with what the window comes up
// as. Both the offscreen and the desktop tier run these rows, each in its own units and with its own idea of
// the screen and of the first run's placement.

#include <QByteArray>
#include <QRect>
#include <QSize>

#include <ostream>
#include <vector>

namespace testsupport {

enum class ComesUp {
    AsTheFirstRun,  // the first run's placement
    ShrunkToScreen, // where stored, the screen's size
    AsStored,       // exactly as stored
};

struct PlacementCase {
    const char* name;
    const char *left, *top, *width, *height; // as the settings file holds them, in twips
    ComesUp comesUp;
    // False where the row depends on the window's own minimum, which a window manager's frame raises.
    bool alsoFramed = true;
};

inline void PrintTo(const PlacementCase& row, std::ostream* out) {
    *out << row.name;
}

// clang-format off
inline constexpr PlacementCase kPlacementCases[] = {
    {"FarLeftOfTheScreen",          "-1000000000", "1500", "6000", "3000", ComesUp::AsTheFirstRun},
    {"FarRightOfTheScreen",         "1000000000", "1500", "6000", "3000", ComesUp::AsTheFirstRun},
    {"FarAboveTheScreen",           "1500", "-1000000000", "6000", "3000", ComesUp::AsTheFirstRun},
    {"FarBelowTheScreen",           "1500", "1000000000", "6000", "3000", ComesUp::AsTheFirstRun},
    {"TitleBarAboveTheScreen",      "1500", "-3000", "6000", "4500", ComesUp::AsTheFirstRun},
    {"NoWidth",                     "1500", "1500", "0", "3000", ComesUp::AsTheFirstRun},
    {"NoHeight",                    "1500", "1500", "6000", "0", ComesUp::AsTheFirstRun},
    {"NegativeSize",                "1500", "1500", "-6000", "-3000", ComesUp::AsTheFirstRun},
    {"BelowTheWindowsMinimum",      "1500", "1500", "1500", "3000", ComesUp::AsTheFirstRun},
    {"WiderAndTallerThanTheScreen", "750", "600", "1000000000", "1000000000", ComesUp::ShrunkToScreen},
    {"AtTheWindowsMinimum",         "1500", "1500", "1800", "600", ComesUp::AsStored, false},
    {"PartlyOffTheLeftEdge",        "-3000", "1500", "6000", "3000", ComesUp::AsStored},
};
// clang-format on

// The rows that hold as well for a window in a window manager's frame.
inline std::vector<PlacementCase> framedPlacementCases() {
    std::vector<PlacementCase> rows;
    for (const PlacementCase& row : kPlacementCases)
        if (row.alsoFramed)
            rows.push_back(row);
    return rows;
}

// Where the row's window comes up, in units of twipsPerUnit twips (1 for twips, 15 for pixels at 96 dpi).
inline QRect expectedPlacement(const PlacementCase& row, const QRect& firstRun, const QSize& screen,
                               int twipsPerUnit) {
    const auto units = [twipsPerUnit](const char* twips) { return QByteArray(twips).toInt() / twipsPerUnit; };
    switch (row.comesUp) {
    case ComesUp::AsTheFirstRun:
        return firstRun;
    case ComesUp::ShrunkToScreen:
        return QRect(QPoint(units(row.left), units(row.top)), screen);
    case ComesUp::AsStored:
        break;
    }
    return QRect(units(row.left), units(row.top), units(row.width), units(row.height));
}

} // namespace testsupport
