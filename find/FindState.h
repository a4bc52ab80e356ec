#pragma once

#include <QString>

#include <cstdint>

namespace find {

// The find state: lives for the whole run, never stored.
struct FindState {
    QString FindText;
    int FindMatchCase = 0;
    int FindDirection = 0; // 0 Up, 1 Down
    std::int64_t LastFindStart = 0;
    int FindRestart = 0;
};

} // namespace find
