/*
 * Modal dialog for moving outputs between a zone and the list of available ones. It has an upper
 * grid of the zone's outputs, a lower grid of all outputs, and three picture buttons. runModal
 * calls prepare on the ZoneOutputs before building the form. Each show made by the program sets
 * the caption and shows the zone, and the arrow buttons attach or detach the marked rows. Every
 * way out of the dialog resets the mark titles of both grids.
 */
#include <ui/return/returnform.h>

#include <messages/messages.h>
#include <ui/dialog/zonedialogparts.h>
#include <ui/grid/datagrid.h>

#include <model/configuration/configuration.h>
#include <model/pages/dialoggrids.h>
#include <model/configuration/tablefields.h>
#include <model/pages/zonemembership.h>

#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;
using namespace ZoneDialogParts;

TReturnForm::TReturnForm(Configuration &configuration, ZoneOutputs &outputs, QWidget *parent)
    : QDialog(parent), m_configuration(configuration), m_outputs(outputs)
{
    setObjectName(u"ReturnForm"_s);
    QWidget *panel = fixedFrame(*this, QSize(ClientWidth, ClientHeight));

    m_zoneOutputs = placeGrid(panel, DialogGrids::dbgeReturnZone(), configuration.mtReturn(), { 3, 10, 744, 273 });
    QPushButton *give = pictureButton(panel, "BitBtn1", { 7, 289, 56, 53 }, ":/buttons/arrow-up.svg",
                                      u"Приписать отмеченые выходы к зоне"_s);
    QPushButton *take = pictureButton(panel, "BitBtn2", { 69, 291, 56, 53 }, ":/buttons/arrow-down.svg",
                                      u"Удалить отмеченые выходы из зоны"_s);
    QPushButton *remove = pictureButton(panel, "BitBtn3", { 694, 289, 53, 53 }, ":/buttons/cross.svg",
                                        u"Удалить выделеные устройства из списка доступных "_s);
    m_allOutputs = placeGrid(panel, DialogGrids::dbgeReturnAcc(), configuration.mtReturnCopy(), { 7, 350, 740, 273 });

    connect(give, &QPushButton::clicked, this, &TReturnForm::BitBtn1Click);
    connect(take, &QPushButton::clicked, this, &TReturnForm::BitBtn2Click);
    connect(remove, &QPushButton::clicked, this, &TReturnForm::BitBtn3Click);
    // Both grids get the same title-click handling for their boolarea column.
    for (DataGrid *list : { m_zoneOutputs, m_allOutputs })
        markAllOnTitleClick(list, OutputField::boolarea);
}

void TReturnForm::runModal(Configuration &configuration, ZoneOutputs &outputs, QWidget *parent)
{
    outputs.prepare();
    TReturnForm form(configuration, outputs, parent);
    form.exec();
}

void TReturnForm::showEvent(QShowEvent *event)
{
    // Only program-made shows, such as the one exec makes, run FormShow. A spontaneous show from
    // the window system, for example after a restore, does not reload the zone.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TReturnForm::done(int result)
{
    // done is reached by accept, reject and the close button alike, so the titles are reset on
    // every way out.
    FormClose();
    QDialog::done(result);
}

void TReturnForm::FormShow()
{
    setWindowTitle(zoneDialogCaption(m_configuration.mtArea()));
    m_outputs.showZone();
}

void TReturnForm::FormClose()
{
    resetMarkTitles();
}

void TReturnForm::BitBtn1Click()
{
    m_outputs.attachMarked();
    // The marks have just been used, so both grids' mark titles start afresh.
    resetMarkTitles();
}

void TReturnForm::BitBtn2Click()
{
    m_outputs.detachMarked();
    resetMarkTitles();
}

void TReturnForm::BitBtn3Click()
{
    // Whether and how the outputs are removed is left to askRemoval, with this form as its parent.
    askRemoval(this, message(MessageId::RemoveOutputs));
}

void TReturnForm::resetMarkTitles()
{
    ZoneDialogParts::resetMarkTitles(m_zoneOutputs);
    ZoneDialogParts::resetMarkTitles(m_allOutputs);
}
