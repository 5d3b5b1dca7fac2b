#pragma once

class QComboBox;
class QLineEdit;

namespace ui {

// Makes an entry box select its whole text whenever it gets the focus by Tab
// or by the program, and on the first click into it after it got the focus
// (the click that gave it, or the first one into a box the program focused),
// as long as nothing has been typed there since and the click drags no
// selection of its own: what is typed next replaces the text instead of
// joining it. Coming back to its window or closing a pop-up leaves the
// selection as it was. Stays in force for the box's life.
void selectAllOnFocus(QLineEdit *box);
// The same for the entry box of an editable combo box (made editable later:
// call again after setEditable(true)).
void selectAllOnFocus(QComboBox *box);

} // namespace ui
