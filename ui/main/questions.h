#pragma once

#include <QMessageBox>

class QString;
class QWidget;

namespace Questions {

// The program's own questions: "Да" or "Нет", and "Нет" when Return is pressed unread.
bool askYesNo(QWidget *parent, QMessageBox::Icon icon, const QString &component, const QString &text);

} // namespace Questions
