#pragma once

// The stored setting that says whether the extra menus are shown.

#include <QString>

namespace app {

inline const QString kMenusVisibleName = QStringLiteral("Visible");
inline const QString kMenusShown = QStringLiteral("isvisible");
inline const QString kMenusHidden = QStringLiteral("notvisible");

} // namespace app
