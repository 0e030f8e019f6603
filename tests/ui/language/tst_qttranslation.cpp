// Qt's own texts in Russian once the translation is installed, as the program does at
// start; the program's own texts unchanged beside them.

#include "modalanswers.h"
#include "programstart.h"

#include <ui/language/qttranslation.h>
#include <ui/main/mainform.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString shown(QString text)
{
    // Takes a copy and drops every ampersand, so a translated text such as one with an access-key
    // mark compares as the user sees it.
    return text.remove(u'&'); // the access key's mark is not seen
}

QStringList buttonTexts(const QWidget *window)
{
    QStringList texts;
    // Only visible buttons count, and the sort makes the comparison independent of layout order.
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            texts << shown(button->text());
    }
    texts.sort();
    return texts;
}

} // namespace

class TestQtTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folders_besideTheProgramFirst();
    void fileDialog_speaksRussian();
    void messageBox_standardButtons();
    void textBox_contextMenu();
    void programsOwnQuestion_keepsItsButtons();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestQtTranslation::initTestCase()
{
    startAsTheProgram();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());

    // A copy beside the program, as on Windows, goes before Qt's own.
    const QString system = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(u"qtbase_ru.qm"_s);
    // The test stops with a message if the system translation file is absent.
    QVERIFY2(QFileInfo::exists(system), "Debian's qt6-translations-l10n is not installed");
    const QString beside = m_dir->filePath(u"translations"_s);
    QVERIFY(QDir().mkpath(beside));
    QVERIFY(QFile::copy(system, QDir(beside).filePath(u"qtbase_ru.qm"_s)));
    const QString missing = m_dir->filePath(u"missing"_s);
    // Folders are tried in order; the missing one is skipped and the copy beside the program wins
    // over the system file, whose path is returned, and that translation stays installed for every
    // test.
    QCOMPARE(QtTranslation::install({ missing, beside, QLibraryInfo::path(QLibraryInfo::TranslationsPath) }),
             QDir(beside).filePath(u"qtbase_ru.qm"_s));
}

void TestQtTranslation::folders_besideTheProgramFirst()
{
    // The default search puts the translations folder beside the executable before Qt's own.
    QCOMPARE(QtTranslation::folders(),
             (QStringList { QCoreApplication::applicationDirPath() + u"/translations"_s,
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath) }));
    // With no folder holding the file, install returns an empty string.
    QCOMPARE(QtTranslation::install({ m_dir->filePath(u"missing"_s) }), QString());
}

// The program's own file dialog, opened by its command.
void TestQtTranslation::fileDialog_speaksRussian()
{
    TMainForm form({ m_dir->path(), m_dir->filePath(u"port.ini"_s), m_dir->filePath(u"backups"_s) });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList buttons;
    whenModalOpens([&](QWidget *dialog) {
        QVERIFY2(qobject_cast<QFileDialog *>(dialog), dialog->metaObject()->className());
        const auto *box = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(box);
        buttons = buttonTexts(box);
        // Rejecting through the event queue lets the dialog's own loop, started by the trigger, be
        // running when it is closed.
        QMetaObject::invokeMethod(qobject_cast<QDialog *>(dialog), &QDialog::reject, Qt::QueuedConnection);
    });
    form.findChild<QAction *>(u"N3"_s)->trigger();
    // Sorted, the open and cancel buttons of the translated file dialog come out in this order.
    QCOMPARE(buttons, (QStringList { u"Открыть"_s, u"Отмена"_s }));
}

void TestQtTranslation::messageBox_standardButtons()
{
    // Built without showing it; the standard button texts come from the installed Qt translation.
    QMessageBox box(QMessageBox::Question, u"Mirvane"_s, u"?"_s,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(shown(box.button(QMessageBox::Yes)->text()), u"Да"_s);
    QCOMPARE(shown(box.button(QMessageBox::No)->text()), u"Нет"_s);
    QCOMPARE(shown(box.button(QMessageBox::Cancel)->text()), u"Отмена"_s);
}

void TestQtTranslation::textBox_contextMenu()
{
    QLineEdit edit(u"текст"_s);
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // Separators are skipped, and only the part before a tab is kept, which drops the shortcut
    // shown beside each item.
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << shown(action->text()).section(u'\t', 0, 0);
    }
    QVERIFY2(texts.contains(u"Копировать"_s) && texts.contains(u"Вставить"_s), qPrintable(texts.join(u", "_s)));
}

// The question's own "Да", "Нет", "Отмена", without access keys, whatever Qt's would be.
void TestQtTranslation::programsOwnQuestion_keepsItsButtons()
{
    TMainForm form({ m_dir->path(), m_dir->filePath(u"port.ini"_s), m_dir->filePath(u"backups"_s) });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Changing a setting leaves the document with unsaved changes, so closing the form must ask
    // first.
    form.document().configuration().changeSettings([](SystemSettings &s) { s.ud6 = 5; });
    QStringList buttons;
    whenModalOpens([&](QWidget *box) {
        // Texts are taken raw, without stripping ampersands, so any access-key mark would make the
        // comparison fail.
        for (const QAbstractButton *button : box->findChildren<QAbstractButton *>())
            buttons << button->text();
        // Cancel in the question aborts the close, which is why close() must return false.
        pressButton(box, u"Отмена"_s);
    });
    QVERIFY(!form.close());
    buttons.sort();
    QCOMPARE(buttons, (QStringList { u"Да"_s, u"Нет"_s, u"Отмена"_s }));
}

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
