#pragma once

class QAction;
class TMainForm;

// The main window's menu bar: its menus, their items and keys, each item bound to the
// window's handler.
namespace MainMenu {

// The items whose state the window keeps up to date.
struct Actions
{
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    QAction *verifyAfterWrite = nullptr;
};

Actions create(TMainForm &form);

} // namespace MainMenu
