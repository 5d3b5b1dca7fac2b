#pragma once
#include "db/DatasetModel.h"

namespace tillora {

// A grid column showing a field as stored, left-aligned, under its title.
inline db::DatasetModel::Column GridColumn(const QString &field, const QString &title)
{
    return {field, title, QString(), Qt::AlignLeft | Qt::AlignVCenter};
}

} // namespace tillora
