#pragma once

// What several benchmarks share: the editor window as the program shows it, and the process's peak memory.

#include "app/EditorServices.h"
#include "app/frmEditor.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>

#include <memory>

namespace benchsupport {

// The editor window loaded as at start-up, sized and shown, its first events handled.
inline std::unique_ptr<app::frmEditor> shownEditor(int width, int height) {
    app::EditorServices services;
    services.endProgram = [] {};
    auto editor = std::make_unique<app::frmEditor>(std::move(services));
    editor->Load();
    editor->resize(width, height);
    QApplication::processEvents();
    return editor;
}

// The process's peak resident memory (VmHWM) in kB, or -1 where the system does not tell.
inline long peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace benchsupport
