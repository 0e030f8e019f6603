#include <ui/main/mainmenu.h>

#include <ui/main/mainform.h>

#include <QMenuBar>
#include <QShortcut>

#include <initializer_list>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct MenuItem
{
    const char *component; // nullptr: a separator, named by `caption`
    const char *caption;
    void (TMainForm::*handler)();
};

struct Menu
{
    const char *component;
    const char *caption;
    std::initializer_list<MenuItem> items;
};

const Menu Menus[] = {
    { "A1", "Файл",
      { { "N3", "Открыть файл", &TMainForm::N3Click },
        { "N4", "Записать файл", &TMainForm::N4Click },
        { nullptr, "N5", nullptr },
        { "N6", "Выход", &TMainForm::N6Click } } },
    { "N1", "Опции",
      { { "N7", "Заводские настройки", &TMainForm::N7Click },
        { "N8", "Загрузить в прибор", &TMainForm::N8Click },
        { "N9", "Прочитать из прибора", &TMainForm::N9Click },
        { nullptr, "N13", nullptr },
        { "COM1", "Настройка COM порта", &TMainForm::COM1Click },
        { "N14", "Переход в рабочий режим", &TMainForm::N14Click } } },
    { "N2", "Помощь",
      { { "N10", "Помощь", &TMainForm::N10Click },
        { nullptr, "N11", nullptr },
        { "N12", "О програме", &TMainForm::N12Click } } },
};

// Keys of the commands used most, shown beside their menu items. Writing is kept apart
// from reading by Ctrl, so that a slip of the finger does not overwrite the panel.
const std::pair<const char *, QKeyCombination> Shortcuts[] = {
    { "N3", Qt::CTRL | Qt::Key_O }, { "N4", Qt::CTRL | Qt::Key_S }, { "N9", QKeyCombination(Qt::Key_F5) },
    { "N8", Qt::CTRL | Qt::Key_F5 }, { "COM1", QKeyCombination(Qt::Key_F9) },
};

// The manual, after a separator at the end of "Помощь", whose own item stays as it is.
void createHelpOwn(TMainForm &form, QMenuBar *bar)
{
    QMenu *help = bar->findChild<QMenu *>(u"N2"_s);
    help->addSeparator()->setObjectName(u"HelpOwn"_s);
    QAction *manual = help->addAction(u"Руководство пользователя"_s, &form, &TMainForm::openManual);
    manual->setObjectName(u"Manual"_s);
    manual->setShortcut(QKeySequence(Qt::Key_F1));
}

// The program's own file commands, after a separator before "Выход".
void createFileOwn(TMainForm &form, QMenuBar *bar)
{
    QMenu *file = bar->findChild<QMenu *>(u"A1"_s);
    QAction *exit = file->findChild<QAction *>(u"N6"_s);
    const auto add = [&](const QString &component, const QString &caption, void (TMainForm::*handler)()) {
        auto *action = new QAction(caption, file);
        action->setObjectName(component);
        QObject::connect(action, &QAction::triggered, &form, handler);
        file->insertAction(exit, action);
    };
    add(u"Report"_s, u"Отчёт…"_s, &TMainForm::saveReport);
    add(u"ExportCsv"_s, u"Экспорт в CSV…"_s, &TMainForm::exportCsv);
    add(u"ImportZoneNames"_s, u"Импорт имён зон из CSV…"_s, &TMainForm::importZoneNames);
    file->insertSeparator(exit)->setObjectName(u"FileOwn"_s);
}

// The program's own options, after the separator at the end of "Опции".
QAction *createOptions(TMainForm &form, QMenuBar *bar)
{
    QMenu *options = bar->findChild<QMenu *>(u"N1"_s);
    options->addSeparator()->setObjectName(u"OptionsOwn"_s);
    QAction *verify = options->addAction(u"Проверять после записи"_s);
    verify->setObjectName(u"VerifyAfterWrite"_s);
    verify->setCheckable(true);
    QAction *backups = options->addAction(u"Резервные копии…"_s);
    backups->setObjectName(u"Backups"_s);
    QObject::connect(backups, &QAction::triggered, &form, &TMainForm::openBackup);
    QAction *compare = options->addAction(u"Сравнить с прибором"_s);
    compare->setObjectName(u"CompareWithPanel"_s);
    QObject::connect(compare, &QAction::triggered, &form, &TMainForm::compareWithPanel);
    return verify;
}

std::pair<QAction *, QAction *> createEditMenu(TMainForm &form, QMenuBar *bar)
{
    QMenu *options = bar->findChild<QMenu *>(u"N1"_s);
    auto *edit = new QMenu(u"П&равка"_s, &form); // П opens "Помощь" already
    edit->setObjectName(u"Edit"_s);
    bar->insertMenu(options->menuAction(), edit);
    QAction *undo = edit->addAction(u"Отменить"_s, &form, &TMainForm::undoStep);
    undo->setObjectName(u"Undo"_s);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = edit->addAction(u"Повторить"_s, &form, &TMainForm::redoStep);
    redo->setObjectName(u"Redo"_s);
    redo->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    edit->addSeparator()->setObjectName(u"EditFind"_s);
    QAction *find = edit->addAction(u"Найти…"_s, &form, &TMainForm::findText);
    find->setObjectName(u"Find"_s);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction *next = edit->addAction(u"Найти далее"_s, &form, &TMainForm::findNext);
    next->setObjectName(u"FindNext"_s);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    return { undo, redo };
}

} // namespace

namespace MainMenu {

Actions create(TMainForm &form)
{
    QMenuBar *bar = form.menuBar();
    bar->setObjectName(u"MainMenu"_s);
    for (const Menu &menu : Menus) {
        // The first letter, underlined, opens the menu with Alt.
        QMenu *submenu = bar->addMenu(u'&' + QString::fromUtf8(menu.caption));
        submenu->setObjectName(QString::fromLatin1(menu.component));
        for (const MenuItem &item : menu.items) {
            QAction *action = item.component ? submenu->addAction(QString::fromUtf8(item.caption))
                                             : submenu->addSeparator();
            action->setObjectName(QString::fromLatin1(item.component ? item.component : item.caption));
            if (item.handler)
                QObject::connect(action, &QAction::triggered, &form, item.handler);
        }
    }
    for (const auto &[component, key] : Shortcuts) {
        auto *action = bar->findChild<QAction *>(QString::fromLatin1(component));
        action->setShortcut(key);
        action->setAutoRepeat(false); // held down, a key would start a transfer anew on every repeat
    }
    // F10 takes the keyboard to the menu bar, its first menu open.
    new QShortcut(Qt::Key_F10, &form, [bar] { bar->setActiveAction(bar->actions().constFirst()); });
    Actions actions;
    actions.verifyAfterWrite = createOptions(form, bar);
    createFileOwn(form, bar);
    std::tie(actions.undo, actions.redo) = createEditMenu(form, bar);
    createHelpOwn(form, bar);
    return actions;
}

} // namespace MainMenu
