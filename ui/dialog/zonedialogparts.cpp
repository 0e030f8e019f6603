/*
 * Builds the parts the zone dialogs share. fixedFrame sets up the dialog window and returns the
 * grey panel, and the other helpers then fill that panel: pictureButton places 32-pixel picture
 * buttons on it, and the two mark helpers tie a grid's mark-column titles to the marks of its
 * table. The frame has to be made first, because the buttons and grids are placed on the panel it
 * returns.
 */
#include <ui/dialog/zonedialogparts.h>

#include <ui/controls/svgpicture.h>
#include <ui/dialog/statustiprelay.h>
#include <ui/grid/bandedheader.h>
#include <ui/grid/datagrid.h>

#include <model/pages/marktitles.h>

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace ZoneDialogParts {

namespace {

const QColor PanelColour(229, 229, 229);
constexpr int PictureSide = 32;

} // namespace

QWidget *fixedFrame(QDialog &dialog, const QSize &client)
{
    // Leaving out the minimize and maximize hints, together with the fixed size, leaves only the
    // close button on the title bar.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint);
    dialog.setModal(true);
    dialog.setFixedSize(client);
    new StatusTipRelay(&dialog);

    auto *panel = new QWidget(&dialog);
    panel->setObjectName(QStringLiteral("Panel1"));
    // The panel takes the dialog's whole rect, which setFixedSize has just set to the client size,
    // so this has to come after that call.
    panel->setGeometry(dialog.rect());
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, PanelColour);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);

    // On the screen, not over the main window; a moved dialog is not re-centred by Qt.
    const QScreen *screen = dialog.parentWidget() ? dialog.parentWidget()->window()->screen()
                                                  : QGuiApplication::primaryScreen();
    // If no screen is found, the dialog stays wherever Qt places it.
    if (screen)
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    return panel;
}

QPushButton *pictureButton(QWidget *panel, const char *name, const QRect &geometry, const char *picture,
                           const QString &hint)
{
    return ::pictureButton(panel, name, geometry, picture, PictureSide, hint);
}

void markAllOnTitleClick(DataGrid *grid, int markField)
{
    BandedHeader *title = grid->bandedHeader();
    MemTable &list = grid->table();
    // The table is captured by reference, so it has to outlive the grid; the grid, as context
    // object, drops the connection when it is destroyed.
    QObject::connect(title, &BandedHeader::titleButtonClicked, grid, [title, &list, markField](int column) {
        // The icon the title shows now goes in, and the icon returned replaces it, so the next
        // click reads what this click left.
        title->setTitleIcon(column, MarkTitles::markAll(list, markField, title->titleIcon(column)));
    });
}

void resetMarkTitles(DataGrid *grid)
{
    const QVector<ColumnSpec> &columns = grid->grid().columns;
    for (int column = 0; column < columns.size(); ++column) {
        // Only columns flagged Mark are touched; the others keep whatever title icon setUpColumns
        // gave them.
        if (columns.at(column).options.testFlag(ColumnSpec::Mark))
            grid->bandedHeader()->setTitleIcon(column, MarkTitles::Check);
    }
}

void askRemoval(QWidget *dialog, const QString &question)
{
    // The box is modal over `dialog`, and the ampersands give its Yes and No buttons keyboard
    // accelerators.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), question, QMessageBox::Yes | QMessageBox::No,
                    dialog);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.exec();
}

} // namespace ZoneDialogParts
