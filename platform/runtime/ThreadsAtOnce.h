#pragma once

#include <QThread>

#include <algorithm>
#include <cstddef>

namespace platform {

// How many threads a piece of work shared out should run at once: as many as the cores this process may use
// (its CPU affinity counted), at most eight, where more add little but memory.
inline std::size_t threadsAtOnce() {
    return static_cast<std::size_t>(std::clamp(QThread::idealThreadCount(), 1, 8));
}

} // namespace platform
