#pragma once

// Right-justified menu-bar items, as the platform places them: a menu-bar item whose caption holds
// character 8 goes, with every item after it, to the right end of the bar. The character stays in the
// caption and is not shown.

#include <QChar>
#include <QString>

class QMenuBar;

namespace platform {

inline constexpr QChar kRightJustifyMark = QChar(8);

// Gives the bar that placement, now and whenever its items or their captions change.
void UseRightJustifiedItems(QMenuBar* bar);

// A menu-bar caption as shown: without the right-justify mark.
QString MenuBarDisplayText(const QString& caption);

} // namespace platform
