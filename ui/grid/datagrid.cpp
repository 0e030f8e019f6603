/*
 * Builds a QTableView from a grid description and a MemTable. The constructor installs the banded
 * header and the row indicator, sets the model, and chooses selection and edit rules by wholeRows.
 * It then assigns delegates and widths column by column, and finally links the selection to the
 * table's current row. Input and scroll overrides call the base class first and then add their own
 * step: emitting followed, refitting rows to a new font, or pulling the header back so the first
 * column shown is whole.
 */
#include <ui/grid/datagrid.h>

#include <ui/grid/bandedheader.h>
#include <ui/grid/gridcelldelegate.h>
#include <ui/grid/lookupdelegate.h>
#include <ui/grid/markdelegate.h>
#include <ui/grid/picturedelegate.h>
#include <ui/grid/rowindicator.h>

#include <model/table/currentrowlink.h>
#include <model/table/memtable.h>
#include <model/table/memtablemodel.h>

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>

#include <map>

namespace {

// Added to the font height for each row; for example, a font 16 px high gives rows of 20 px.
constexpr int RowPadding = 4;
// Width, in average characters, given to a field that is not a string, since only strings carry a
// size.
constexpr int NumberCharacters = 10;
constexpr int NaturalPadding = 8;

// The band of the first column shown, or the whole title of a single-level grid.
QString gridName(const GridSpec &grid)
{
    for (const ColumnSpec &column : grid.columns) {
        if (!column.options.testFlag(ColumnSpec::Hidden))
            return column.title.section(QLatin1Char('|'), 0, 0).trimmed();
    }
    return grid.name;
}

int naturalWidth(const FieldDef &field, const QString &title, const QFontMetrics &metrics)
{
    // For example, a String field of size 20 at an average character width of 7 takes 140 px, and
    // a number takes 10 × 7 = 70. The caption measured is only the text after the last bar, and
    // the wider of the two gets 8 px of padding.
    const int characters = field.type == FieldType::String ? field.size : NumberCharacters;
    const int values = characters * metrics.averageCharWidth();
    const int caption = metrics.horizontalAdvance(title.section(QLatin1Char('|'), -1).trimmed());
    return qMax(values, caption) + NaturalPadding;
}

QString pictureList(ColumnSpec::Icons icons)
{
    switch (icons) {
    case ColumnSpec::Icons::Title:
        return QStringLiteral("title");
    case ColumnSpec::Icons::ModuleType:
        return QStringLiteral("module");
    case ColumnSpec::Icons::DeviceType:
        return QStringLiteral("device");
    case ColumnSpec::Icons::None:
        break;
    }
    // Icons::None falls through to an empty list name.
    return {};
}

} // namespace

DataGrid::DataGrid(const GridSpec &grid, MemTable &table, QWidget *parent)
    : QTableView(parent),
      m_grid(grid),
      m_table(table),
      m_model(new MemTableModel(&table, grid.columns, this)),
      m_header(new BandedHeader(this))
{
    setObjectName(grid.name);
    setAccessibleName(gridName(grid));
    setHorizontalHeader(m_header);
    m_header->setSectionsMovable(grid.movableColumns);
    setUpIndicator();
    setModel(m_model);

    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // In a grid of whole rows, cells are never edited through the view. Elsewhere a double-click,
    // the edit key or any typed key opens an editor, subject to the checks in edit().
    if (grid.wholeRows) {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers); // marks answer clicks without an editor
    } else {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::AnyKeyPressed);
    }
    // Columns are set up after setModel, since hiding a column, setting its width and giving it a
    // delegate all address the model's sections. fitToFont then sets widths only for NaturalWidth
    // columns.
    setUpColumns();
    fitToFont();

    // Made last, because setModel replaces the selection model; a link made earlier would follow a
    // selection model that is no longer used.
    new CurrentRowLink(table, *selectionModel(),
                       grid.wholeRows ? CurrentRowLink::Selection::Row : CurrentRowLink::Selection::Cell, this);
}

void DataGrid::setUpIndicator()
{
    // With no indicator, the vertical header is only hidden, so fitToFont can still set row
    // heights through it.
    if (m_grid.indicator == GridSpec::Indicator::None) {
        verticalHeader()->hide();
        return;
    }
    auto *indicator = new RowIndicator(m_grid.indicator == GridSpec::Indicator::Numbered, this);
    setVerticalHeader(indicator);
    // The view selects a row from its header only when it selects rows; a click on the
    // indicator moves to its row in every grid.
    connect(indicator, &QHeaderView::sectionPressed, this, [this](int row) {
        // The column kept is the current one, or 0 when there is no current index (column -1).
        setCurrentIndex(model()->index(row, qMax(0, currentIndex().column())));
    });
    // Presses handled by the indicator widget never reach the grid's own mouse handlers, so the
    // indicator relays followed itself.
    connect(indicator, &RowIndicator::mouseButtonHandled, this, &DataGrid::followed);
}

void DataGrid::setUpColumns()
{
    // The default for every column; the loop replaces it only for mark, picture and lookup
    // columns.
    setItemDelegate(new GridCellDelegate(this));
    LookupDelegate *lookups = nullptr;
    MarkDelegate *marks = nullptr;
    // One picture delegate per kind of list, shared by every column that uses that kind, just as
    // marks and lookups each share one delegate.
    std::map<ColumnSpec::Icons, PictureDelegate *> pictures;
    for (int section = 0; section < m_grid.columns.size(); ++section) {
        const ColumnSpec &column = m_grid.columns.at(section);
        // A hidden column gets no width, title icon or delegate.
        if (column.options.testFlag(ColumnSpec::Hidden)) {
            setColumnHidden(section, true);
            continue;
        }
        if (column.width != ColumnSpec::NaturalWidth)
            setColumnWidth(section, column.width);
        if (column.titleIcon >= 0)
            m_header->setTitleIcon(section, column.titleIcon);
        // The tests run in order, so a Mark column never gets a picture or lookup delegate, and an
        // Icon column with Icons::None falls through to the lookup test.
        if (column.options.testFlag(ColumnSpec::Mark)) {
            m_header->setTitleButton(section, true);
            if (!marks)
                marks = new MarkDelegate(this);
            setItemDelegateForColumn(section, marks);
        } else if (column.options.testFlag(ColumnSpec::Icon) && column.icons != ColumnSpec::Icons::None) {
            // Naming the map entry inserts a null pointer the first time, which the next line
            // fills.
            PictureDelegate *&delegate = pictures[column.icons];
            if (!delegate)
                delegate = new PictureDelegate(pictureList(column.icons), this);
            setItemDelegateForColumn(section, delegate);
        } else if (column.options.testFlag(ColumnSpec::Lookup)) {
            if (!lookups)
                lookups = new LookupDelegate(this);
            setItemDelegateForColumn(section, lookups);
        }
    }
}

void DataGrid::fitToFont()
{
    const QFontMetrics metrics(font());
    const int rowHeight = metrics.height() + RowPadding;
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int section = 0; section < m_grid.columns.size(); ++section) {
        const ColumnSpec &column = m_grid.columns.at(section);
        // A column with a negative field, or a field past the table's end, keeps the header's
        // default width.
        if (column.width == ColumnSpec::NaturalWidth && !column.options.testFlag(ColumnSpec::Hidden)
            && column.field >= 0 && column.field < m_table.fields().size())
            setColumnWidth(section, naturalWidth(m_table.fields().at(column.field), column.title, metrics));
    }
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!index.isValid())
        return QTableView::edit(index, trigger, event);
    const ColumnSpec::Options options = m_model->columnSpec(index.column()).options;
    // Stepping takes the place of an editor only in cell grids and only on a double-click; its
    // result is returned as whether editing started.
    if (!m_grid.wholeRows && trigger == DoubleClicked && options.testFlag(ColumnSpec::DoubleClickSteps))
        return m_model->stepToNextChoice(index);
    if (options.testFlag(ColumnSpec::NoTyping)) {
        // Only a drop-down may open; typing opens nothing anywhere.
        const bool dropDown = options.testFlag(ColumnSpec::Lookup) && index.data(MemTableModel::ChoicesRole).isValid();
        // With NoTyping, a typed key never opens an editor. Any other trigger is refused unless
        // the column is a lookup with choices, and a call made with NoEditTriggers still goes
        // through. For example, a lookup with choices opens on a double-click, while a plain
        // NoTyping column does not.
        if (trigger == AnyKeyPressed || (!dropDown && trigger != NoEditTriggers))
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Each input handler lets the view act first, so the current row has already moved when
    // followed is emitted.
    QTableView::keyPressEvent(event);
    emit followed();
}

void DataGrid::keyReleaseEvent(QKeyEvent *event)
{
    QTableView::keyReleaseEvent(event);
    emit followed();
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    emit followed();
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    emit followed();
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit followed();
}

void DataGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Row height and natural widths follow the new font, while fixed widths from the description
    // stay as they are.
    if (event->type() == QEvent::FontChange)
        fitToFont();
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The current column of a grid of whole rows is shown nowhere: following a new row
    // must not take the grid back to it.
    const bool rowOnly = m_grid.wholeRows && current.isValid()
            && (!previous.isValid() || previous.column() == current.column());
    // Read before the base call, which may scroll to show the current cell.
    const int across = horizontalScrollBar()->value();
    QTableView::currentChanged(current, previous);
    if (rowOnly)
        horizontalScrollBar()->setValue(across);
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Runs after every scroll, including those made with the scroll bar, so the end position is
    // corrected however it was reached.
    keepFirstColumnWhole();
    if (dx != 0)
        m_header->viewport()->update(); // a band cut at an edge centres its text anew
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // Resizing and showing or hiding columns can change the scroll range, so the end position is
    // checked again.
    keepFirstColumnWhole();
}

// At the end of its range the view lines the last column up with the right edge: the
// first column shown is then cut, and its text, which starts at its left, is out of sight.
void DataGrid::keepFirstColumnWhole()
{
    const QScrollBar *bar = horizontalScrollBar();
    // Acts only in per-item mode, and only when the bar sits at a non-zero maximum; everywhere
    // else the header's offset is left to the view.
    if (horizontalScrollMode() != ScrollPerItem || bar->maximum() == 0 || bar->value() != bar->maximum())
        return;
    const int before = m_header->offset();
    // In per-item mode the scroll value counts columns, so the offset becomes the left edge of
    // that visual column, leaving room after the last column rather than cutting the first.
    m_header->setOffsetToSectionPosition(bar->value());
    // An unchanged offset means nothing moved, so repeated calls do not repaint.
    if (m_header->offset() == before)
        return;
    viewport()->update();
    m_header->viewport()->update();
    // Open editors move with the shifted columns.
    updateEditorGeometries();
}

DataGrid *placeGrid(QWidget *panel, const GridSpec &spec, MemTable &table, const QRect &geometry)
{
    // The panel is the parent, so the grid is deleted with it.
    auto *view = new DataGrid(spec, table, panel);
    view->setGeometry(geometry);
    return view;
}
