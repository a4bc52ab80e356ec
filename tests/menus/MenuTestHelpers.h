#pragma once

#include "app/frmEditor.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

namespace menutest {

// The names of the items the menu bar shows, left to right.
inline QStringList barItems(const app::frmEditor& editor) {
    QStringList names;
    for (QAction* item : editor.menuBar()->actions())
        if (item->isVisible() && !item->isSeparator())
            names << item->objectName();
    return names;
}

inline void closePopups() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace menutest
