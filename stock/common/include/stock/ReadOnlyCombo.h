#pragma once

class QComboBox;

namespace stock {

// Makes a drop-down list read-only, or editable again: read-only, it keeps its
// colours and takes the focus (Tab, Enter and the window's keys pass on), but
// neither the mouse, the wheel nor a key opens it or changes its item. The
// program may still change the item. Nothing here throws.
void setComboReadOnly(QComboBox *combo, bool readOnly);
bool isComboReadOnly(const QComboBox *combo);

} // namespace stock
