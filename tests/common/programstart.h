#pragma once

#include <ui/font/programfont.h>

#include <QApplication>

// What the program sets up before its first window: its name (where its settings go), its
// pictures and its font; a suite of the main window starts the same way.
inline void startAsTheProgram()
{
    QApplication::setApplicationName(QStringLiteral("Mirvane"));
    Q_INIT_RESOURCE(resources);
    installProgramFont();
}
