/*
 * Pops up a list beside a code field and narrows it by PinYinMa as the user types. It works
 * directly on SysData->Query2, which must hold the rows beforehand; the choice is left as that
 * dataset's current record, and ShowCodeSelect itself returns just the cancelled flag and an error
 * text. The call order is InitSelect, place, run. Keys arrive at edtCode, whose event filter turns
 * the navigation keys into moves of the dataset position, and syncSelection then shows that
 * position in the grid.
 */
#include "stock/FormCodeSelect.h"
#include "stock/LatinInput.h"
#include "stock/SysDataModule.h"
#include "db/DatasetModel.h"
#include "ui/Application.h"
#include "ui/GuardedHandler.h"
#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace stock {

namespace {

// Rows that Page Up and Page Down move by.
constexpr int kPageRows = 8;
// Together with the pixels per character this caps a column at 30 * 6 = 180 pixels.
constexpr int kMaxCharacters = 30;
constexpr int kPixelsPerCharacter = 6;
// Fields and titles past this number are dropped by the constructor.
constexpr int kMaxColumns = 21;

} // namespace

TfrmCodeSelect::TfrmCodeSelect(const QStringList &fields, const QStringList &titles, const QString &typed,
                               QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint),
      m_fields(fields.mid(0, kMaxColumns)),
      m_titles(titles.mid(0, kMaxColumns)),
      m_typed(typed)
{
    setWindowTitle(QStringLiteral("编码选择"));
    setObjectName(QStringLiteral("frmCodeSelect"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setFixedSize(113, 21);
    KeepLatinInput(edtCode);
    layout->addWidget(edtCode, 0, Qt::AlignTop);
    dbgList = new QTableView(this);
    dbgList->setObjectName(QStringLiteral("dbgList"));
    dbgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgList->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgList->setWordWrap(false);
    dbgList->setStyleSheet(QStringLiteral("QTableView { background: #FFFFF0; }"));
    dbgList->setFixedSize(260, 144);
    // The list never takes the focus, so keys keep going to edtCode, where the event filter
    // handles them.
    dbgList->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(dbgList);
    // Makes the popup follow its contents, so it grows and shrinks when AutoWidth changes the
    // list's width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Timer = new QTimer(this);
    Timer->setInterval(300);
    ui::connectGuarded(Timer, &QTimer::timeout, this, [this] {
        edtCode->update();
        dbgList->viewport()->update();
    });
    ui::connectGuarded(edtCode, &QLineEdit::textChanged, this, &TfrmCodeSelect::edtCodeChange);
    ui::connectGuarded(dbgList, &QTableView::doubleClicked, this, [this] {
        if (SysData->Query2->isOpen() && !SysData->Query2->isEmpty())
            accept();
        else
            reject();
    });
    // Moves the dataset to the clicked row. The first click of a double click comes through here
    // too, so the double click handler can accept without looking at the index.
    ui::connectGuarded(dbgList, &QTableView::clicked, this, [this](const QModelIndex &index) {
        SysData->Query2->moveTo(index.row());
    });
    edtCode->installEventFilter(this);
}

// The text goes in last: setting it fires textChanged, and edtCodeChange then filters and measures
// through m_model, which InitList has to create first.
void TfrmCodeSelect::InitSelect()
{
    InitList();
    AdjustPosition();
    edtCode->setText(m_typed);
}

void TfrmCodeSelect::InitList()
{
    m_model = new db::DatasetModel(SysData->Query2.get(), this);
    QList<db::DatasetModel::Column> columns;
    // A field without a matching title gets an empty heading, because value() returns an empty
    // string past the end of the list.
    for (int i = 0; i < m_fields.size(); ++i)
        columns.append({m_fields.at(i), m_titles.value(i), QString(), Qt::AlignCenter});
    m_model->setColumns(columns);
    dbgList->setModel(m_model);
    dbgList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TfrmCodeSelect::AdjustPosition()
{
    edtCode->move(edtCode->x(), 0);
    Timer->start();
}

// Rebuilds the filter on each change of the text: "ab" keeps rows whose PinYinMa starts with "AB"
// or "ab". The text is not trimmed, so a blank counts as a character. The selection is
// synchronised last because AutoWidth may put the dataset back on its first row.
void TfrmCodeSelect::edtCodeChange()
{
    db::Dataset &list = *SysData->Query2;
    list.clearFilter();
    const QString typed = edtCode->text();
    if (!typed.isEmpty()) {
        list.setFilter([typed](const db::Dataset &ds, int raw) {
            return ds.rawValue(raw, QStringLiteral("PinYinMa")).toString().startsWith(typed, Qt::CaseInsensitive);
        });
    }
    list.first();
    AutoWidth();
    syncSelection();
}

// Measures text in half-width cells: ASCII counts one, any other UTF-16 unit counts two. "A库1"
// gives 1 + 2 + 1 = 4.
int TfrmCodeSelect::AnsiLength(const QString &text)
{
    int bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

// Sizes each column to the longer of its field name and its widest visible cell, plus one
// character. With a field name of 8 and cells of 12 and 5, the counter goes to 13 and stays there,
// giving 13 * 6 = 78 pixels. It is the field name that is measured, not the title.
void TfrmCodeSelect::AutoWidth()
{
    db::Dataset &list = *SysData->Query2;
    QList<int> counters(m_fields.size(), 0);
    // With no rows the field names alone set the widths, without the extra character.
    if (list.isEmpty()) {
        for (int c = 0; c < m_fields.size(); ++c)
            counters[c] = AnsiLength(m_fields.at(c).trimmed());
    } else {
        for (int row = 0; row < list.recordCount(); ++row) {
            for (int c = 0; c < m_fields.size(); ++c) {
                const int t = AnsiLength(m_model->data(m_model->index(row, c)).toString().trimmed());
                const int n = AnsiLength(m_fields.at(c).trimmed());
                if (n < t && counters[c] < t)
                    counters[c] = t + 1;
                else if (n >= t && counters[c] < n)
                    counters[c] = n + 1;
            }
        }
        list.first();
    }
    int total = 0;
    for (int c = 0; c < m_fields.size(); ++c) {
        // Long text is cut off at the cap: a counter of 45 still gives 180 pixels.
        const int width = std::min(counters[c], kMaxCharacters) * kPixelsPerCharacter;
        dbgList->setColumnWidth(c, width);
        total += width;
    }
    dbgList->setFixedWidth(total + 36);
}

// Remembers the point as well as moving there, so that resizeEvent can return the popup to it.
void TfrmCodeSelect::place(const QPoint &topLeft)
{
    m_place = topLeft;
    move(topLeft);
}

void TfrmCodeSelect::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A new width for the list keeps the popup where it was placed.
    if (m_place && pos() != *m_place)
        move(*m_place);
}

int TfrmCodeSelect::run()
{
    // A popup, not a modal dialog: keys that reach the bill window while the
    // popup is opening (a scanner or a fast typist) are handed to the popup's
    // focus, where a modal dialog would have them dropped.
    QEventLoop loop;
    // Connected before show, so that a close during showing is not missed.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    // If the popup was closed while it was being shown, finished has already fired and the loop
    // would never end. The result is then returned straight away.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    return result();
}

// The caret goes to the end without a selection, so the next key extends the typed text and does
// not replace it.
void TfrmCodeSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edtCode->setFocus();
    edtCode->end(false);
}

// Stops at both ends of the list. From row 5 of 10, Page Down asks for 13 and gets 9; Page Up asks
// for -3 and gets 0. An empty list has to leave early, since its upper bound would be -1.
void TfrmCodeSelect::moveBy(int rows)
{
    db::Dataset &list = *SysData->Query2;
    if (list.isEmpty())
        return;
    list.moveTo(qBound(0, list.recNo() + rows, list.recordCount() - 1));
    syncSelection();
}

// Brings the grid in line with the dataset; a negative record number means no current record and
// clears the selection.
void TfrmCodeSelect::syncSelection()
{
    const int row = SysData->Query2->recNo();
    if (row >= 0)
        dbgList->selectRow(row);
    else
        dbgList->clearSelection();
}

// Enter on an empty list leaves the popup open so that the text can be corrected, unlike a double
// click in the edit field, which closes it as cancelled.
void TfrmCodeSelect::chooseIfAny()
{
    if (!SysData->Query2->isEmpty())
        accept();
}

// Returning true consumes the event, so the navigation keys do not reach the line edit as well.
// Other keys pass through and change the text.
bool TfrmCodeSelect::eventFilter(QObject *watched, QEvent *event)
{
    return ui::runGuardedFilter([&] {
        if (watched == edtCode && event->type() == QEvent::MouseButtonDblClick) {
            if (SysData->Query2->isEmpty())
                reject();
            else
                accept();
            return true;
        }
        // The zero timer waits until the line edit has finished its own focus handling, which may
        // select the text. With edtCode as context the call is dropped if the field is destroyed
        // first.
        if (watched == edtCode && event->type() == QEvent::FocusIn) {
            // The caret goes after the typed character, which stays unselected.
            QTimer::singleShot(0, edtCode, [this] {
                edtCode->deselect();
                edtCode->end(false);
            });
        }
        if (watched != edtCode || event->type() != QEvent::KeyPress)
            return QDialog::eventFilter(watched, event);
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_PageUp: moveBy(-kPageRows); return true;
        case Qt::Key_PageDown: moveBy(kPageRows); return true;
        case Qt::Key_Up: moveBy(-1); return true;
        case Qt::Key_Down: moveBy(1); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: chooseIfAny(); return true;
        case Qt::Key_Escape: reject(); return true;
        default: return QDialog::eventFilter(watched, event);
        }
    });
}

// The position is in screen coordinates, as the popup is a top-level window. After an exception
// cancelled stays false, so ErrorText has to be checked first.
void ShowCodeSelect(int x, int y, const QStringList &fields, const QStringList &titles, QChar typed,
                    bool &cancelled, QString &ErrorText)
{
    ErrorText.clear();
    cancelled = false;
    try {
        TfrmCodeSelect form(fields, titles, QString(typed), QApplication::activeWindow());
        form.InitSelect();
        form.place(QPoint(x, y));
        cancelled = form.run() != QDialog::Accepted;
    } catch (const std::exception &) {
        ErrorText = QStringLiteral("加载编码选择窗口出错: ") + ui::currentExceptionText();
    }
}

} // namespace stock
