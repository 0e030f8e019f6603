/*
 * Builds a blocking yes/no box titled with the application name, with Russian button captions, and
 * returns true only when Yes was chosen.
 */
#include <ui/main/questions.h>

#include <QAbstractButton>
#include <QApplication>

bool Questions::askYesNo(QWidget *parent, QMessageBox::Icon icon, const QString &component, const QString &text)
{
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(component);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    // Any other result of exec, such as closing the box, gives false.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
