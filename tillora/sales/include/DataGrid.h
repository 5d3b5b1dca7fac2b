#pragma once
#include "db/DatasetModel.h"
#include <QPointer>
#include <QTableView>

namespace tillora {

// A read-only, whole-row grid over a data set: the grid's current row and the
// data set's cursor follow each other, so the row a cashier picks is the data
// set's current row and a data set opened anew shows its first row picked.
// keyPressed() is emitted after the grid has handled a key (the cursor has moved).
// A column whose width cannot hold a title or value it shows is widened to it
// each time the data set opens anew; no column is made narrower.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    DataGrid(db::Dataset *dataset, QWidget *parent = nullptr);

    db::Dataset *dataset() const { return m_dataset; }
    db::DatasetModel *source() const { return m_model; }

signals:
    void keyPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showCursor();

    QPointer<db::Dataset> m_dataset; // null once the data set is destroyed before the grid
    db::DatasetModel *m_model;
    bool m_following = false;
};

} // namespace tillora
